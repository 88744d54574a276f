#pragma once
// TimeDisplay: the second half of the control window's 100 ms tick. It slides the position
// thumb Picture12 along the track Line9 and shows the play position (or, once toggled, the
// medium's length) in the time label Label2 as "hh:mm:ss". Right after Play or Pause it shows
// "Loading..." while two ticks in a row give the same position text. While the thumb is
// dragged the label follows the drag, not the player. A position of exactly -1 changes nothing.
#include <cstdint>
#include <string>

#include "player/wizard/control_window_side.h"

namespace kvn::player {

class TimeDisplay {
 public:
  explicit TimeDisplay(ControlWindowSide& window) : window_(window) {}

  void tick();

  std::int32_t shown_position() const { return shown_position_; }
  std::int32_t shown_duration() const { return shown_duration_; }
  const std::string& time_text() const { return time_text_; }
  const std::string& last_time_text() const { return last_time_text_; }

 private:
  ControlWindowSide& window_;
  std::int32_t shown_position_ = 0;
  std::int32_t shown_duration_ = 0;
  std::string time_text_;
  std::string last_time_text_;
};

}  // namespace kvn::player
