#pragma once
// Form9: the wizard's quick guide. A modal, top-most window owned by the wizard window; seven
// link-like topic labels, one per operation of the wizard, and a scrolling text box that shows
// the welcome text at every opening and the chosen topic's text after a click. All texts are
// built in (quick_guide_topics.h); the guide reads no file and keeps nothing between openings.
#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"

namespace kvn::player {

class Form3;

class Form9 : public forms::Form {
 public:
  Form9();

  void Form_Load() override;
  void Command1_Click();
  void Label2_Click() { showTopic(0); }
  void Label3_Click() { showTopic(1); }
  void Label4_Click() { showTopic(2); }
  void Label5_Click() { showTopic(3); }
  void Label6_Click() { showTopic(4); }
  void Label7_Click() { showTopic(5); }
  void Label8_Click() { showTopic(6); }

  forms::Frame Frame1{*this, "Frame1"};
  forms::PictureBox Picture1{*this, "Picture1"}, Picture2{*this, "Picture2"},
      Picture3{*this, "Picture3"};
  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"}, Label3{*this, "Label3"}, Label4{*this, "Label4"},
      Label5{*this, "Label5"}, Label6{*this, "Label6"}, Label7{*this, "Label7"},
      Label8{*this, "Label8"};
  forms::TextBox Text1{*this, "Text1", -1, forms::TextBox::SeveralLines,
                       forms::TextBox::vbVertical};
  forms::CommandButton Command1{*this, "Command1"};

 private:
  void showTopic(int topic);
};

// The wizard window's guide button: shows the guide modal, owned by the wizard window, and
// unloads it when it closes.
void showQuickGuide(Form3& wizard);

}  // namespace kvn::player
