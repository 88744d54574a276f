#include "platform/forms/detail/modal_block.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/forms/form.h"

namespace kvn::forms::detail {
namespace {

bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
      return true;
    default:
      return false;
  }
}

// The loaded form whose top-level window this is or holds this widget; nullptr for windows
// that are not forms.
Form* formOf(QObject* watched) {
  const bool isWindow = watched->isWindowType();
  if (!isWindow && !watched->isWidgetType()) {
    return nullptr;
  }
  const QWidget* top = isWindow ? nullptr : static_cast<QWidget*>(watched)->window();
  for (Form* form : Form::Forms()) {
    if (isWindow ? form->window()->windowHandle() == watched : form->window() == top) {
      return form;
    }
  }
  return nullptr;
}

}  // namespace

ModalBlock& ModalBlock::instance() {
  static ModalBlock* block = new ModalBlock;  // lives as long as the process
  return *block;
}

void ModalBlock::install() {
  if (!installed_ && qApp) {
    qApp->installEventFilter(this);
    installed_ = true;
  }
}

bool ModalBlock::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The window manager's close reaches the window; a form's own Unload does not pass here.
  const bool closing = type == QEvent::Close && watched->isWindowType();
  if (!closing && !isInput(type)) {
    return false;
  }
  Form* modal = Form::modalForm();
  if (!modal) {
    return false;
  }
  Form* form = formOf(watched);
  if (!form || !form->blockedBy(*modal)) {
    return false;
  }
  if (type == QEvent::MouseButtonPress && watched->isWindowType()) {
    modal->window()->raise();
    modal->window()->activateWindow();
  }
  return true;
}

}  // namespace kvn::forms::detail
