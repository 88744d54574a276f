#pragma once
// FragmentMarking: the control window's "Begin" (Command1) and "End" (Command2) actions and the
// checks of its six mark boxes (Text1 to Text6) when they lose the focus.
//
// Both buttons turn the play position, rounded to a whole second (a half to the even
// neighbour), into hours, minutes and seconds. The mark just set wins: when begin and end would
// cross, the other mark is moved onto it. "End" completes a fragment: it fits the picture to
// the window, pauses, shows the wizard window when hidden, appends the fragment to the list and
// hands it to the wizard as update_numbers (the range) then set_filepath (the title); a wizard
// window that reports no rows (Get_MediaNum 0) gets the whole list again, row by row. Marks past
// 9:06:07 are stored whole (32-bit seconds); a full list (32767 fragments) takes no more.
//
// A box check corrects silently: a value beyond its part's range (hours 24, minutes and seconds
// 59), below 0 or not a number resets its whole mark to "00"; a mark longer than the medium
// keeps only the checked box when its own share fits, else resets the mark.
#include <string>

#include "player/wizard/control_window_side.h"
#include "player/wizard/fragment.h"
#include "player/wizard/wizard_client.h"

namespace kvn::player {

class FragmentMarking {
 public:
  FragmentMarking(ControlWindowSide& window, WizardClient& wizard, FragmentList& fragments)
      : window_(window), wizard_(wizard), fragments_(fragments) {}

  void Command1_Click();
  void Command2_Click();
  // The check of mark box `box` (1 to 6) when it loses the focus.
  void Text_LostFocus(int box);
  void Text1_LostFocus() { Text_LostFocus(1); }
  void Text2_LostFocus() { Text_LostFocus(2); }
  void Text3_LostFocus() { Text_LostFocus(3); }
  void Text4_LostFocus() { Text_LostFocus(4); }
  void Text5_LostFocus() { Text_LostFocus(5); }
  void Text6_LostFocus() { Text_LostFocus(6); }

  // The range text of the boxes as they stand: "Text1:Text2:Text3 - Text5:Text4:Text6".
  std::string rangeText();

 private:
  double beginTotal();
  double endTotal();
  void copyBeginToEnd();
  void copyEndToBegin();
  void handOver();

  ControlWindowSide& window_;
  WizardClient& wizard_;
  FragmentList& fragments_;
};

}  // namespace kvn::player
