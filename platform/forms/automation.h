#pragma once
// Automation: the events a user makes, made by code for tests and headless runs. Mouse and key
// input enter through the window system's path (see detail/synthetic_input.h): the widget under
// the pointer gets the mouse, the focused widget gets the keys, the mouse grab and double-click
// detection work as for a real user. Positions are twips relative to the control (or in the
// form's scale for a form). The form must be shown.
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace kvn::forms::automation {

// A control by its designer reference, "Text6(2)" or "Picture7"; nullptr when there is none.
Control* findControl(const Form& form, const std::string& reference);

// Clicks (press and release) at the control's centre, or at a point in twips.
void click(Control& control, int button = vbLeftButton, int shift = 0);
void clickAt(Control& control, float x, float y, int button = vbLeftButton, int shift = 0);
void clickForm(Form& form, float x, float y, int button = vbLeftButton, int shift = 0);
void doubleClick(Control& control);
void doubleClickAt(Control& control, float x, float y);

// Single mouse steps; `buttons` is the mask of the buttons held after the step.
void mouseDown(Control& control, float x, float y, int button = vbLeftButton, int shift = 0);
void mouseMove(Control& control, float x, float y, int buttons = vbLeftButton, int shift = 0);
void mouseUp(Control& control, float x, float y, int button = vbLeftButton, int shift = 0);
void mouseDown(Form& form, float x, float y, int button = vbLeftButton, int shift = 0);
void mouseMove(Form& form, float x, float y, int buttons = vbLeftButton, int shift = 0);
void mouseUp(Form& form, float x, float y, int button = vbLeftButton, int shift = 0);
// Moves the pointer by pixels relative to the form's window, wherever the press began (during a
// move loop the window itself moves under the pointer).
void moveOnScreen(Form& form, QPoint global, int buttons = vbLeftButton);
void releaseOnScreen(Form& form, QPoint global, int button = vbLeftButton);

// A press, moves in `steps` steps and a release, from one point of the control to another.
void drag(Control& control, float fromX, float fromY, float toX, float toY, int steps = 4);

// A key press and release by virtual-key code and Shift mask, to the focused widget of the form.
void pressKey(Form& form, int keyCode, int shift = 0);
void keyDown(Form& form, int keyCode, int shift = 0);
void keyUp(Form& form, int keyCode, int shift = 0);
// Types text character by character into the focused widget of the form.
void typeText(Form& form, const std::string& text);

// Drops files onto a control or a form at a point in twips, as a drag from the file manager.
void dropFiles(Control& control, const std::vector<std::string>& files, float x = 0, float y = 0);
void dropFiles(Form& form, const std::vector<std::string>& files, float x = 0, float y = 0);

}  // namespace kvn::forms::automation
