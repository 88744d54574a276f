// The control window's side of the editing road: fragment marking and the 100 ms job tick.
#include "player/shell/form4.h"

namespace kvn::player {

void Form4::Command1_Click() {
  if (road_) {
    road_->marking().Command1_Click();
  }
}
void Form4::Command2_Click() {
  if (road_) {
    road_->marking().Command2_Click();
  }
}
void Form4::Text_LostFocus(int box) {
  if (road_) {
    road_->marking().Text_LostFocus(box);
  }
}
void Form4::Timer1_Timer() {
  if (road_) {
    road_->Timer1_Timer();
  }
  if (quit_pending_ && !(road_ && road_->dispatcher().jobRunning())) {
    Picture1_Click();  // the quit that came during the job, now that the job has returned
  }
}

}  // namespace kvn::player
