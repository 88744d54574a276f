#pragma once
// The answers of message boxes, one table for both window layers: the result each button gives
// (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No), the name a UI script gives it, the
// button the box shows for it, and the buttons of each style (0 OK, 1 OK / Cancel,
// 2 Abort / Retry / Ignore, 3 Yes / No / Cancel, 4 Yes / No, 5 Retry / Cancel; any other style
// shows OK).
//
// answerBox gives a scripted answer to a box that is showing, as the user would: it clicks the
// answer's button once the box runs; an answer the box does not offer closes the box, as its
// close box or Esc would, so the box gives what it gives when closed.
#include <QMessageBox>
#include <string>
#include <vector>

namespace kvn::ui_automation {

// The result of an answer's name ("ok" .. "no", or the digit "1" .. "7"); 0 for any other text.
int answerNamed(const std::string& name);
// The button of a result; NoButton for a number outside 1..7.
QMessageBox::StandardButton buttonOf(int result);
// The result of a button; 0 for a button that is none of the seven.
int resultOf(QMessageBox::StandardButton button);
// The results of the buttons a style shows, in order.
std::vector<int> resultsOfStyle(int style);

void answerBox(QMessageBox& box, int result);

}  // namespace kvn::ui_automation
