#pragma once
// The move and size loop of a window without a frame: what a press on a caption or frame part
// (WM_NCLBUTTONDOWN with a hit code) starts. The loop is modal: it follows the pointer, moving
// the window (HTCAPTION) or moving the chosen edges (HTLEFT ... HTBOTTOMRIGHT), and returns only
// when the mouse buttons are released, so the code after it sees the final geometry. Esc puts
// the window back where it was and ends the loop. Other windows' timers keep running meanwhile.
// When no mouse button is held at the start the loop returns at once.
#include <QWidget>

namespace kvn::forms {

// Runs the loop on a top-level widget from the pointer's position (global pixels) at the press;
// returns whether the window moved or changed size. (A form's WM_NCLBUTTONDOWN starts it from
// where the last press in any of the process's windows was.)
bool runMoveSizeLoop(QWidget& window, int hitCode, QPointF startPointer);

}  // namespace kvn::forms
