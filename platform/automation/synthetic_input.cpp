#include "platform/automation/synthetic_input.h"

#include <QApplication>
#include <QStyleHints>
#include <QWindow>

// Exported by Qt's GUI library for input that enters as the window system's would.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);
QT_END_NAMESPACE

namespace kvn::ui_automation {
namespace {

int& clock() {
  static int timestamp = 1000;  // event time of the synthetic input, in milliseconds
  return timestamp;
}

// Hands one mouse event to the widget's window; false when the window does not exist yet.
bool deliver(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
             Qt::MouseButtons state, Qt::KeyboardModifiers modifiers) {
  QWidget* top = widget.window();
  QWindow* window = top->windowHandle();
  if (!window) {
    return false;
  }
  const QPoint inTop = widget.mapTo(top, local);
  clock() += 10;
  qt_handleMouseEvent(window, QPointF(inTop), top->mapToGlobal(QPointF(inTop)), state, button, type,
                      modifiers, clock());
  return true;
}

// The next press is not a double-click unless it is meant to be one.
void pauseAfterRelease() {
  clock() += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
}

}  // namespace

void sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons state, Qt::KeyboardModifiers modifiers) {
  if (deliver(widget, type, local, button, state, modifiers) &&
      type == QEvent::MouseButtonRelease) {
    pauseAfterRelease();
  }
}

void sendClick(QWidget& widget, QPoint local, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers) {
  sendMouse(widget, QEvent::MouseButtonPress, local, button, button, modifiers);
  sendMouse(widget, QEvent::MouseButtonRelease, local, button, Qt::NoButton, modifiers);
}

void sendDoubleClick(QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers) {
  for (int click = 0; click < 2; ++click) {
    deliver(widget, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, modifiers);
    deliver(widget, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, modifiers);
  }
  pauseAfterRelease();
}

void sendKey(QWidget& widget, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers,
             const QString& text) {
  QWindow* window = widget.window()->windowHandle();
  if (!window) {
    return;
  }
  qt_handleKeyEvent(window, type, qtKey, modifiers, text, false, 1);
}

}  // namespace kvn::ui_automation
