#pragma once
// Form3: the wizard window "Korvane Wizard" (published as "ThunderRT6FormDC" while loaded, since
// the media writer owns its dialogs by it). It shows the marked fragments as rows of two lists
// kept in step (List1 the file titles, List2 the time ranges), raises the six one-shot job
// requests, removes rows ("Remove item", "Clear all") and holds the use-logo option. It never
// calls the control window: everything the control window needs sits in the window's variables
// (WizardVariables), read through the wizard object.
//
// Geometry is the design's, in twips. Timer2 (1 ms) carries a selection moved by the keyboard
// over to the other list. Check1 writes record 12 of options.cfg whenever its value changes,
// "Choose logo..." records 13 to 15 once a logo is chosen; Form_Load reads records 12 to 15. The
// rows go with the window: a window loaded again is a new Form3 (see WizardWindowHost).
#include <array>
#include <filesystem>
#include <functional>
#include <utility>

#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/lists.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
#include "player/wizard/wizard_variables.h"

namespace kvn::player {

class Form3 : public forms::Form {
 public:
  static constexpr const char* kCaption = "Korvane Wizard";

  // Builds the controls; `optionsFile` is the program folder's options.cfg.
  Form3(WizardVariables& variables, std::filesystem::path optionsFile);

  // Public methods.
  // Appends a row from FilePath and Text1 and selects it; false (nothing changed) when
  // MediaNum has reached 32767.
  bool AddMediaFile();
  void hide_status() {}

  // Handlers.
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void Command11_Click();
  void Check1_Click();
  void List1_MouseDown(int Button);
  void List2_MouseDown(int Button);
  void List1_MouseMove(int Button);
  void List2_MouseMove(int Button);
  void List1_KeyDown();
  void List2_KeyDown();
  void List2_Scroll();
  void Timer2_Timer();

  // The size of the logo path buffer of "Choose logo...": TrueInsertBitmapPath is the chosen
  // path followed by NUL characters up to this length.
  static constexpr std::size_t kLogoPathLength = 700;

  // The logo position picker, shown modal by "Choose logo..." once a file is chosen: gives the
  // logo's place (thousandths of the free width and height). Empty until the picker exists;
  // the position then stays as it was.
  std::function<std::pair<int, int>(Form3&)> pickLogoPosition;
  // Where the quick guide button leads; empty until the guide exists.
  std::function<void(Form3&)> showQuickGuide;
  // Loads the status window (at the window's load) and unloads it (at its unload).
  std::function<void()> loadStatusWindow;
  std::function<void()> unloadStatusWindow;

  WizardVariables& variables() { return v_; }
  // The six job buttons in the order Command1, Command2, Command3, Command7, Command8, Command9.
  std::array<forms::CommandButton*, 6> jobButtons() {
    return {&Command1, &Command2, &Command3, &Command7, &Command8, &Command9};
  }

  // Controls, by their names.
  forms::PictureBox Picture2{*this, "Picture2"};  // decoration strips
  forms::PictureBox Picture3{*this, "Picture3"};
  forms::Label Label10{*this, "Label10"};
  forms::Label Label11{*this, "Label11"};
  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command3{*this, "Command3"};  // "Image"
  forms::CommandButton Command2{*this, "Command2"};  // "Audio fragment"
  forms::CommandButton Command1{*this, "Command1"};  // "Video fragment"
  forms::ListBox List1{*this, "List1"};
  forms::ListBox List2{*this, "List2"};
  forms::CommandButton Command11{*this, "Command11"};  // quick guide
  forms::CommandButton Command5{*this, "Command5"};    // "Remove item"
  forms::CommandButton Command6{*this, "Command6"};    // "Clear all"
  forms::CommandButton Command7{*this, "Command7"};    // "Join video fragments"
  forms::CommandButton Command8{*this, "Command8"};    // "Join audio fragments"
  forms::CommandButton Command9{*this, "Command9"};    // "Mix video and audio"
  forms::CheckBox Check1{*this, "Check1"};
  forms::CommandButton Command10{*this, "Command10"};  // "Choose logo..."
  forms::TimerControl Timer2{*this, "Timer2"};

 private:
  void setJobButtonsEnabled(bool enabled);
  void clearRow();
  // The other list selects the leader's row; Label11, Text1 and SelectedItem follow.
  void followFrom(forms::ListBox& leader, forms::ListBox& other);
  void mouseDownIn(forms::ListBox& clicked, forms::ListBox& other);
  void writeRecord(int record, const std::string& text);

  WizardVariables& v_;
  std::filesystem::path optionsFile_;
};

}  // namespace kvn::player
