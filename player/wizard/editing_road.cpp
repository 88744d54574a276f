#include "player/wizard/editing_road.h"

#include <utility>

namespace kvn::player {

EditingRoad::EditingRoad(ControlWindowSide& window, com::DispatchPtr wizard)
    : window_(window),
      wizard_(std::move(wizard)),
      marking_(window, wizard_, fragments_),
      dispatcher_(window, wizard_, fragments_),
      timeDisplay_(window) {}

void EditingRoad::Timer1_Timer() {
  if (inTick_) {
    return;
  }
  inTick_ = true;
  dispatcher_.removalStep();
  if (window_.go_smjs()) {
    dispatcher_.jobStep();
  }
  timeDisplay_.tick();
  inTick_ = false;
}

}  // namespace kvn::player
