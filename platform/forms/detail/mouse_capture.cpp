#include "platform/forms/detail/mouse_capture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWindow>

namespace kvn::forms::detail {

MouseCapture& MouseCapture::instance() {
  static MouseCapture* capture = new MouseCapture;  // lives as long as the process
  return *capture;
}

void MouseCapture::install() {
  if (!installed_ && qApp) {
    qApp->installEventFilter(this);
    installed_ = true;
  }
}

void MouseCapture::begin(EventSink& sink, QWidget& widget) {
  sink_ = &sink;
  widget_ = &widget;
  install();
}

void MouseCapture::end() {
  sink_ = nullptr;
  widget_ = nullptr;  // the filter stays installed: it is cheap while nothing is captured
}

void MouseCapture::forget(const EventSink& sink) {
  if (sink_ == &sink) {
    end();
  }
}

QWidget& mouseSurface(QWidget& widget) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget)) {
    return *area->viewport();
  }
  return widget;
}

bool MouseCapture::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) && watched->isWindowType()) {
    notePointerPosition(static_cast<const QMouseEvent&>(*event).globalPosition());
  }
  if (type == QEvent::MouseButtonPress && watched->isWindowType()) {
    swallowWidgetRelease_ = false;
  }
  if (type == QEvent::MouseButtonRelease && swallowWidgetRelease_ && watched->isWidgetType()) {
    swallowWidgetRelease_ = false;
    return true;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
    return false;
  }
  if (!sink_) {
    return false;
  }
  if (!widget_) {
    end();
    return false;
  }
  if (watched->isWindowType()) {
    // A window whose grabbing widget was hidden drops the event: take it here.
    if (widget_->isVisible() ||
        static_cast<QWindow*>(watched) != widget_->window()->windowHandle()) {
      return false;
    }
  } else if (watched->isWidgetType()) {
    auto* receiver = static_cast<QWidget*>(watched);
    if ((receiver == widget_ || widget_->isAncestorOf(receiver)) && widget_->isVisible()) {
      return false;  // the captured widget gets it the usual way
    }
  } else {
    return false;
  }
  const auto& mouse = static_cast<const QMouseEvent&>(*event);
  QWidget& surface = mouseSurface(*widget_);
  const QPointF local = surface.mapFromGlobal(mouse.globalPosition());
  QMouseEvent rerouted(type, local, mouse.scenePosition(), mouse.globalPosition(), mouse.button(),
                       mouse.buttons(), mouse.modifiers());
  EventSink* sink = sink_;
  QPointer<QWidget> widget = widget_;
  if (type == QEvent::MouseMove) {
    sink->mouseMoved(*widget, rerouted);
    return true;
  }
  sink->mouseReleased(*widget, rerouted);
  if (watched->isWindowType()) {
    swallowWidgetRelease_ = true;
    return false;
  }
  return true;
}

}  // namespace kvn::forms::detail
