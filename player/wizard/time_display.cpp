#include "player/wizard/time_display.h"

#include "player/wizard/time_text.h"

namespace kvn::player {

void TimeDisplay::tick() {
  if (window_.CurrentPosition() == -1) {
    return;
  }
  if (window_.position_dragging()) {
    const long pending = window_.pending_position();
    shown_position_ =
        static_cast<std::int32_t>(pending < shown_duration_ ? pending : shown_duration_);
    time_text_ = timeText(shown_position_);
    window_.setLabel2Caption(time_text_);
    return;
  }

  shown_duration_ = static_cast<std::int32_t>(roundHalfEven(window_.Duration()));
  shown_position_ = static_cast<std::int32_t>(roundHalfEven(window_.CurrentPosition()));
  if (shown_duration_ <= 0) {
    shown_duration_ = 1;
  }
  if (shown_position_ > shown_duration_) {
    shown_position_ = shown_duration_;
  }
  const double x1 = window_.Line9_X1();
  const double x2 = window_.Line9_X2();
  window_.setPicture12_Left((x2 - x1 - window_.Picture12_Width()) *
                                static_cast<double>(shown_position_) /
                                static_cast<double>(shown_duration_) +
                            x1);

  if (window_.show_duration()) {
    time_text_ = timeText(shown_duration_);
    window_.setLabel2Caption(time_text_);
    return;
  }
  time_text_ = timeText(shown_position_);
  if (time_text_ == last_time_text_ && window_.just_started()) {
    window_.setLabel2Caption("Loading...");
  } else {
    window_.just_started() = false;
    window_.setLabel2Caption(time_text_);
  }
  last_time_text_ = time_text_;
}

}  // namespace kvn::player
