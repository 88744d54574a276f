#pragma once
// Form5: the player's own pop-up menu, opened by the video window at the pointer on a right
// press over the video. Eleven label items (Label1(0) to Label1(11), index 4 unused); hovering
// draws an item highlighted, clicking one unloads the menu and runs the item's action on the
// control window, the video window or its media player control. The menu unloads itself as soon
// as it has lost the keyboard focus (Timer1, every 100 ms). The play rate dialog that "Playrate"
// opens outlives the menu: it is kept in the slot the opener hands in.
#include <memory>

#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/line.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/timer.h"
#include "player/shell/form6.h"

namespace kvn::player {

class Form1;
class Form4;

class Form5 : public forms::Form {
 public:
  Form5(Form1& form1, Form4& form4, std::unique_ptr<Form6>& playRateDialog);

  void Form_Load() override;
  void Form_Activate() override;
  void Label1_MouseMove(int Index, int Button, int Shift, float X, float Y);
  void Label1_Click(int Index);
  void Timer1_Timer();

  int hoverIndex() const { return hover_index; }

  forms::PictureBox Picture1{*this, "Picture1"};  // the product name strip
  forms::PictureBox Picture2{*this, "Picture2"}, Picture3{*this, "Picture3"},
      Picture4{*this, "Picture4"}, Picture5{*this, "Picture5"};  // item icons
  forms::ControlArray<forms::Label> Label1{*this, "Label1"};
  forms::Line Line1{*this, "Line1"};
  forms::TimerControl Timer1{*this, "Timer1"};

 private:
  void showPlayRate();
  void toggleMute();
  void enterFullScreen();
  void setLook(int index, bool highlighted);

  Form1& form1_;
  Form4& form4_;
  std::unique_ptr<Form6>& playRate_;
  int hover_index = 10;
  bool focused_once_ = false;
  int ticks_ = 0;
};

}  // namespace kvn::player
