#include "platform/forms/mouse_buttons.h"

#include "platform/forms/units.h"

namespace kvn::forms {

int buttonMask(Qt::MouseButtons buttons) {
  int mask = 0;
  if (buttons & Qt::LeftButton) {
    mask |= vbLeftButton;
  }
  if (buttons & Qt::RightButton) {
    mask |= vbRightButton;
  }
  if (buttons & Qt::MiddleButton) {
    mask |= vbMiddleButton;
  }
  return mask;
}

}  // namespace kvn::forms
