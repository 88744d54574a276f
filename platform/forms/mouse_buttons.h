#pragma once
// The Button mask of mouse events (vbLeftButton, vbRightButton, vbMiddleButton), from Qt's
// buttons: a single pressed or released button gives its own bit, held buttons give their sum.
#include <Qt>

namespace kvn::forms {

int buttonMask(Qt::MouseButtons buttons);

}  // namespace kvn::forms
