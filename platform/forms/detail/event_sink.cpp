#include "platform/forms/detail/event_sink.h"

#include <QGuiApplication>
#include <QStyleHints>

#include "platform/forms/detail/mouse_capture.h"
#include "platform/forms/form.h"
#include "platform/forms/keys.h"
#include "platform/forms/mouse_buttons.h"
#include "platform/forms/units.h"

namespace kvn::forms::detail {
namespace {

QPointF& lastPointer() {
  static QPointF position;  // the process has one pointer
  return position;
}

}  // namespace

QPointF lastPointerPosition() {
  return lastPointer();
}
void notePointerPosition(QPointF global) {
  lastPointer() = global;
}

EventSink::~EventSink() {
  MouseCapture::instance().forget(*this);
}

MouseArgs EventSink::mouseArgs(int button, Qt::KeyboardModifiers modifiers, QPointF pixel) const {
  MouseArgs args;
  args.Button = button;
  args.Shift = shiftMask(modifiers);
  args.X = toTwips(pixel.x()) + originX();
  args.Y = toTwips(pixel.y()) + originY();
  return args;
}

void EventSink::mousePressed(QWidget& widget, const QMouseEvent& event) {
  notePointerPosition(event.globalPosition());
  MouseCapture::instance().begin(*this, widget);
  const QStyleHints* hints = QGuiApplication::styleHints();
  const bool secondOfDouble =
      havePress_ && event.button() == Qt::LeftButton && lastPressButton_ == Qt::LeftButton &&
      event.timestamp() - lastPressTime_ <
          static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
      (event.position() - lastPressAt_).manhattanLength() <= hints->mouseDoubleClickDistance();
  havePress_ = !secondOfDouble;
  lastPressTime_ = event.timestamp();
  lastPressAt_ = event.position();
  lastPressButton_ = event.button();
  if (secondOfDouble) {
    return;  // the double-click event follows; the second press is not a MouseDown
  }
  pressedForClick_ = event.button() == Qt::LeftButton;
  afterDoubleClick_ = false;
  fireMouse(MouseKind::down,
            mouseArgs(buttonMask(event.button()), event.modifiers(), event.position()));
}

void EventSink::mouseMoved(QWidget& /*widget*/, const QMouseEvent& event) {
  notePointerPosition(event.globalPosition());
  fireMouse(MouseKind::move,
            mouseArgs(buttonMask(event.buttons()), event.modifiers(), event.position()));
}

void EventSink::mouseReleased(QWidget& widget, const QMouseEvent& event) {
  const bool inside = mouseSurface(widget).rect().contains(event.position().toPoint());
  const bool click = pressedForClick_ && !afterDoubleClick_ && event.button() == Qt::LeftButton &&
                     inside && widget.isVisible();
  if (event.buttons() == Qt::NoButton) {
    MouseCapture::instance().forget(*this);
  }
  if (event.button() == Qt::LeftButton) {
    pressedForClick_ = false;
  }
  fireMouse(MouseKind::up,
            mouseArgs(buttonMask(event.button()), event.modifiers(), event.position()));
  if (click && clicksOnRelease()) {
    fireClick();
  }
}

void EventSink::mouseDoubleClicked(QWidget& widget, const QMouseEvent& event) {
  MouseCapture::instance().begin(*this, widget);
  afterDoubleClick_ = true;
  if (event.button() == Qt::LeftButton) {
    fireDblClick();
  }
}

// The mask bit of a modifier key itself (0 for other keys).
int modifierBit(int code) {
  switch (code) {
    case vbKeyShift:
      return vbShiftMask;
    case vbKeyControl:
      return vbCtrlMask;
    case vbKeyMenu:
      return vbAltMask;
    default:
      return 0;
  }
}

KeyOutcome EventSink::keyPressed(const QKeyEvent& event) {
  KeyOutcome outcome;
  int code = virtualKeyCode(event);
  // A modifier key counts as held while it goes down and as released when it comes up, whatever
  // the platform reports with the key itself.
  const int shift = shiftMask(event.modifiers()) | modifierBit(code);
  if (code != 0) {
    if (Form* form = previewForm()) {
      form->Form_KeyDown(code, shift);
    }
    if (code != 0) {
      fireKeyDown(code, shift);
    }
    outcome.swallow = code == 0;
  }
  const int typed = keyAscii(event);
  if (typed != 0) {
    int ascii = typed;
    if (Form* form = previewForm()) {
      form->Form_KeyPress(ascii);
    }
    if (ascii != 0) {
      fireKeyPress(ascii);
    }
    if (ascii == 0) {
      outcome.swallow = true;
    } else if (ascii != typed && !outcome.swallow) {
      outcome.replacedAscii = ascii;
    }
  }
  return outcome;
}

bool EventSink::keyReleased(const QKeyEvent& event) {
  int code = virtualKeyCode(event);
  const int shift = shiftMask(event.modifiers()) & ~modifierBit(code);
  if (code == 0) {
    return false;
  }
  if (Form* form = previewForm()) {
    form->Form_KeyUp(code, shift);
  }
  if (code != 0) {
    fireKeyUp(code, shift);
  }
  return code == 0;
}

}  // namespace kvn::forms::detail
