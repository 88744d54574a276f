#pragma once
// EditingRoad: the control window's side of the editing wizard in one piece: its fragment list,
// the Begin and End actions and mark box checks, and the 100 ms tick (the removal step, the job
// step while go_smjs is True, then the position and time display). The control window keeps one
// for its life, built on the wizard object it created at load, and its handlers call it:
//   Command1_Click -> marking().Command1_Click(), Command2_Click -> marking().Command2_Click(),
//   TextN_LostFocus -> marking().Text_LostFocus(N), Timer1_Timer -> Timer1_Timer().
#include "platform/com/dispatch.h"
#include "player/wizard/control_window_side.h"
#include "player/wizard/fragment.h"
#include "player/wizard/fragment_marking.h"
#include "player/wizard/job_dispatcher.h"
#include "player/wizard/time_display.h"
#include "player/wizard/wizard_client.h"

namespace kvn::player {

class EditingRoad {
 public:
  EditingRoad(ControlWindowSide& window, com::DispatchPtr wizard);

  // One tick of Timer1. A tick that arrives while an earlier one still runs (a message box of a
  // job open) is dropped, so no job starts inside another.
  void Timer1_Timer();

  FragmentMarking& marking() { return marking_; }
  JobDispatcher& dispatcher() { return dispatcher_; }
  TimeDisplay& timeDisplay() { return timeDisplay_; }
  const FragmentList& fragments() const { return fragments_; }
  int fragment_count() const { return fragments_.fragment_count(); }

 private:
  ControlWindowSide& window_;
  WizardClient wizard_;
  FragmentList fragments_;
  FragmentMarking marking_;
  JobDispatcher dispatcher_;
  TimeDisplay timeDisplay_;
  bool inTick_ = false;
};

}  // namespace kvn::player
