#pragma once
// Form2: the options dialog. It edits options.cfg: every opening fills its controls from the
// file afresh (load_options); "Apply" writes every record the dialog owns, then reloads the
// control window's skin and key bindings and unloads the dialog; "Cancel" unloads it and writes
// nothing. Five pages (Interface, Skins, Keys, Timer, About) share one place below a strip of tab
// labels. The Keys page captures a letter, alone or with one of Shift, Ctrl or Alt, per binding;
// typing never alters a key box. Digit boxes that receive anything else are reset. "Register
// File Types" opens the file types dialog (Form8) modally above this one. The dialog shows no
// message box. Settings that act on the running player are applied by the caller after the
// dialog has closed (options_action.h).
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"

namespace kvn::player {

struct Form2Setup {
  // The folder of the "Skins" folder.
  std::filesystem::path programFolder;
  // The folder of options.cfg; empty: the program folder.
  std::filesystem::path settingsFolder;
  std::filesystem::path optionsFile() const {
    return (settingsFolder.empty() ? programFolder : settingsFolder) / "options.cfg";
  }
  // The player's program file; the file types dialog registers it as the types' command.
  std::filesystem::path programFile;
  // The control window: the dialog opens centred over it (may be null: then it stays put).
  const forms::Form* controlWindow = nullptr;
  // The control window's goskin and load_keys, run after an Apply.
  std::function<void()> goskin;
  std::function<void()> load_keys;
};

class Form2 : public forms::Form {
 public:
  explicit Form2(Form2Setup setup);

  void Form_Load() override;

  void Label16_Click() { selectPage(0); }
  void Label17_Click() { selectPage(1); }
  void Label18_Click() { selectPage(2); }
  void Label19_Click() { selectPage(3); }
  void Label20_Click() { selectPage(4); }
  void Text6_KeyDown(int Index, int& KeyCode, int Shift);
  void Text6_Change(int Index);
  void Text2_Change() { digitFilter(Text2, ""); }
  void Text3_Change() { digitFilter(Text3, ""); }
  void Text4_Change() { digitFilter(Text4, ""); }
  void Text7_Change() { digitFilter(Text7, "1"); }
  void Command6_Click();
  void Command3_Click();
  void Command2_Click();
  void Command1_Click();
  void Option1_Click();
  void Option2_Click();

  int currentPage() const { return current_page; }
  const std::string& bindingText(int k) const { return binding_texts.at(k); }
  const std::string& bindingCode(int k) const { return binding_codes.at(k); }
  const std::string& bindingModifier(int k) const { return binding_modifiers.at(k); }

  // Controls.
  forms::PictureBox Picture1{*this, "Picture1"};  // the banner
  forms::Label Label16{*this, "Label16"}, Label17{*this, "Label17"}, Label18{*this, "Label18"},
      Label19{*this, "Label19"}, Label20{*this, "Label20"};
  forms::Line Line1{*this, "Line1"}, Line2{*this, "Line2"}, Line3{*this, "Line3"},
      Line4{*this, "Line4"};
  forms::ControlArray<forms::Frame> Frame1{*this, "Frame1"};
  // Interface page.
  forms::CheckBox Check1, Check2, Check3, Check4, Check5, Check6;
  forms::Label Label4;
  forms::CommandButton Command3;
  // Skins page.
  forms::Label Label1;
  forms::ListBox List1;
  // Keys page.
  forms::ControlArray<forms::TextBox> Text6;
  forms::ControlArray<forms::Label> KeyLabel;
  forms::Label Label31;
  forms::TextBox Text7;
  // Never shown; they carry their records from opening to Apply.
  forms::CheckBox Check7, Check8, Check9;
  forms::Label Label3, Label2;
  forms::TextBox Text2, Text1;
  forms::OptionButton Option1, Option2;
  // Timer page.
  forms::Label Label10, Label11, Label12, Label13, Label14, Label15;
  forms::ComboBox Combo1, Combo2;
  forms::TextBox Text3, Text4, Text5;
  forms::CommandButton Command6;
  forms::CheckBox Check10;
  // About page.
  forms::Label Label5;
  // Buttons.
  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command1{*this, "Command1"};

 private:
  void load_options();
  void selectPage(int i);
  void digitFilter(forms::TextBox& box, const char* replacement);
  forms::Label& tab(int i);

  Form2Setup setup_;
  int current_page = 0;
  std::array<std::string, 10> binding_texts, binding_codes, binding_modifiers;
};

}  // namespace kvn::player
