// The control window's position and volume sliders and the playlist area's resize grip.
#include "player/shell/form4.h"

#include <algorithm>
#include <cmath>

#include "player/shell/form1.h"
#include "player/shell/slider_math.h"

namespace kvn::player {

namespace {

constexpr float kLeastExpandedHeight = 2565;
constexpr float kMostHeight = 5130;

}  // namespace

// ---- position and volume sliders ----

void Form4::updatePendingPosition() {
  pending_position = positionForThumbLeft(form1_.MediaPlayer1().Duration(), Picture12.Left(),
                                          Line11.X1(), Line11.X2(), Picture12.Width());
}

void Form4::Picture12_MouseDown(int, int, float X, float) {
  position_drag_x = std::lround(X);
  position_dragging = true;
}

void Form4::Picture12_MouseMove(int, int, float X, float) {
  restore_hover_buttons();
  if (position_dragging) {
    Picture12.setLeft(thumbEdgeAfterMove(Picture12.Left(), Picture12.Width(), X,
                                         static_cast<float>(position_drag_x), Line12.X1(),
                                         Line12.X2()));
  }
  updatePendingPosition();
}

void Form4::Picture12_MouseUp(int, int, float, float) {
  position_dragging = false;
  updatePendingPosition();
  form1_.MediaPlayer1().setCurrentPosition(static_cast<double>(pending_position));
}

void Form4::Picture13_MouseDown(int, int, float, float Y) {
  volume_dragging = true;
  volume_drag_y = std::lround(Y);
}

void Form4::Picture13_MouseMove(int, int, float, float Y) {
  if (volume_dragging) {
    Picture13.setTop(thumbEdgeAfterMove(Picture13.Top(), Picture13.Height(), Y,
                                        static_cast<float>(volume_drag_y), Line13.Y1(),
                                        Line13.Y2()));
  }
  applyKnobVolume();
}

void Form4::Picture13_MouseUp(int, int, float, float) {
  volume_dragging = false;
}

// ---- resize grip of the playlist area ----

void Form4::Picture17_MouseDown(int, int, float, float Y) {
  grip_dragging = true;
  grip_offset = std::lround(Height() - Y);
  Picture17.setVisible(false);
  Picture18.setTop(Height() - Picture18.Height() + 20);
  Picture18.setVisible(true);
  List1.setHeight(kMostHeight - List1.Top());  // the list at its largest for the drag
}

void Form4::Picture17_MouseMove(int, int, float, float Y) {
  if (!grip_dragging) {
    return;
  }
  const float h = Y + static_cast<float>(grip_offset);
  setHeight(std::clamp(h, kLeastExpandedHeight, kMostHeight));
  Picture18.setTop(Height() - Picture18.Height() + 20);
}

void Form4::Picture17_MouseUp(int, int, float, float) {
  if (!grip_dragging) {
    return;
  }
  Picture18.setVisible(false);
  Picture17.setTop(Height() - Picture17.Height() + 20);
  Picture17.setVisible(true);
  List1.setHeight(Height() - Picture18.Height() - 855 - 20);
  grip_dragging = false;
}

}  // namespace kvn::player
