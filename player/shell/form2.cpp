#include "player/shell/form2.h"

#include <QFont>
#include <QPainter>
#include <system_error>

#include "platform/forms/open_file_dialog.h"
#include "platform/forms/units.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/form8.h"

namespace kvn::player {

namespace {

constexpr forms::Colour kFace = forms::RGB(0xF7, 0xF7, 0xF7);
constexpr forms::Colour kWhite = forms::RGB(0xFF, 0xFF, 0xFF);
constexpr forms::Colour kBlack = forms::RGB(0, 0, 0);

constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// The key box labels by binding: the left column holds 0 to 3 and 8, the right 4 to 7 and 9.
constexpr const char* kBindingLabels[10] = {"BEGIN", "END",       "Play",       "Stop",   "Pause",
                                            "Load",  "Add files", "Fullscreen", "Rewind", "F. Fwd"};
constexpr int kLeftColumn[5] = {0, 1, 2, 3, 8};
constexpr int kRightColumn[5] = {4, 5, 6, 7, 9};

// The banner: the word OPTIONS on a dark band with a thin light rule under it.
QImage bannerPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient band(0, 0, 0, height);
  band.setColorAt(0, QColor(40, 44, 52));
  band.setColorAt(1, QColor(12, 14, 18));
  p.fillRect(image.rect(), band);
  p.fillRect(0, height - 3, width, 3, QColor(247, 247, 247));
  QFont font("DejaVu Sans", 22, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
  p.setFont(font);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRect(16, 0, width - 32, height - 3), Qt::AlignVCenter | Qt::AlignLeft, "OPTIONS");
  return image;
}

bool allDigits(const std::string& text) {
  return text.find_first_not_of("0123456789") == std::string::npos;
}

std::string flagText(const forms::CheckBox& box) {
  return box.Value() == 1 ? "1" : "0";
}

// Selects entry n - 1 of a list for the record's number n; a number outside the list (or none)
// selects nothing.
void selectByNumber(forms::ComboBox& combo, const std::string& record) {
  const int n = roundedInteger(record).value_or(0);
  combo.setListIndex(n >= 1 && n <= combo.ListCount() ? n - 1 : -1);
}

// The text a key box shows for a stored binding; empty for a modifier other than "0" to "3"
// and for a code that is no letter, digit or sign.
std::string boxTextOf(const std::string& code, const std::string& modifier) {
  static const char* const kPrefixes[4] = {"", "Shift + ", "Ctrl + ", "Alt + "};
  if (modifier.size() != 1 || modifier[0] < '0' || modifier[0] > '3') {
    return {};
  }
  const std::optional<std::int32_t> value = integerValue(code);
  if (!value || *value < 33 || *value > 126) {
    return {};
  }
  return kPrefixes[modifier[0] - '0'] + std::string(1, static_cast<char>(*value));
}

// The entry a drop-down combo box has chosen: its text must be one of its entries (typed text
// that names none counts as nothing chosen); -1 for none.
int chosenEntry(const forms::ComboBox& combo) {
  const std::string text = combo.Text();
  const int index = combo.ListIndex();
  if (index >= 0 && combo.List(index) == text) {
    return index;
  }
  for (int i = 0; i < combo.ListCount(); ++i) {
    if (combo.List(i) == text) {
      return i;
    }
  }
  return -1;
}

}  // namespace

Form2::Form2(Form2Setup setup)
    : Form("Form2"),
      Check1{Frame1.Load(0), "Check1"},
      Check2{Frame1(0), "Check2"},
      Check3{Frame1(0), "Check3"},
      Check4{Frame1(0), "Check4"},
      Check5{Frame1(0), "Check5"},
      Check6{Frame1(0), "Check6"},
      Label4{Frame1(0), "Label4"},
      Command3{Frame1(0), "Command3"},
      Label1{Frame1.Load(1), "Label1"},
      List1{Frame1(1), "List1"},
      Text6{Frame1.Load(2), "Text6"},
      KeyLabel{Frame1(2), "KeyLabel"},
      Label31{Frame1(2), "Label31"},
      Text7{Frame1(2), "Text7"},
      Check7{Frame1(2), "Check7"},
      Check8{Frame1(2), "Check8"},
      Check9{Frame1(2), "Check9"},
      Label3{Frame1(2), "Label3"},
      Label2{Frame1(2), "Label2"},
      Text2{Frame1(2), "Text2"},
      Text1{Frame1(2), "Text1"},
      Option1{Frame1(2), "Option1"},
      Option2{Frame1(2), "Option2"},
      Label10{Frame1.Load(3), "Label10"},
      Label11{Frame1(3), "Label11"},
      Label12{Frame1(3), "Label12"},
      Label13{Frame1(3), "Label13"},
      Label14{Frame1(3), "Label14"},
      Label15{Frame1(3), "Label15"},
      Combo1{Frame1(3), "Combo1"},
      Combo2{Frame1(3), "Combo2"},
      Text3{Frame1(3), "Text3"},
      Text4{Frame1(3), "Text4"},
      Text5{Frame1(3), "Text5"},
      Command6{Frame1(3), "Command6"},
      Check10{Frame1(3), "Check10"},
      Label5{Frame1.Load(4), "Label5"},
      setup_(std::move(setup)) {
  setCaption("");
  setBorderStyle(forms::vbFixedDialog);
  setControlBox(false);
  setMinButton(false);
  setMaxButton(false);
  setBackColor(kFace);
  setClientSize(4185, 4755);
  setStartUpPosition(forms::vbStartUpManual);

  Picture1.Move(0, 0, 4185, 1080);
  Picture1.setPicture(bannerPicture(forms::toPixels(4185), forms::toPixels(1080)));

  // The tab strip.
  const float lefts[5] = {240, 1110, 1800, 2430, 3150};
  const float widths[5] = {810, 630, 570, 660, 825};
  const char* captions[5] = {"Interface", "Skins", "Keys", "Timer", "About"};
  for (int i = 0; i < 5; ++i) {
    forms::Label& label = tab(i);
    label.Move(lefts[i], 1200, widths[i], 255);
    label.setCaption(captions[i]);
    label.setAlignment(2);
    label.setBackStyle(1);
    label.setFont("DejaVu Sans", 8);
    label.setForeColor(i == 0 ? kBlack : kWhite);
    label.setBackColor(i == 0 ? kWhite : kBlack);
  }
  forms::Line* lines[4] = {&Line1, &Line2, &Line3, &Line4};
  const float lineX[4] = {1080, 1770, 2400, 3120};
  for (int i = 0; i < 4; ++i) {
    lines[i]->setX1(lineX[i]);
    lines[i]->setX2(lineX[i]);
    lines[i]->setY1(1230);
    lines[i]->setY2(1425);
    lines[i]->setBorderColor(forms::RGB(0x80, 0x80, 0x80));
  }
  Label16.Click = [this] { Label16_Click(); };
  Label17.Click = [this] { Label17_Click(); };
  Label18.Click = [this] { Label18_Click(); };
  Label19.Click = [this] { Label19_Click(); };
  Label20.Click = [this] { Label20_Click(); };

  for (int i = 0; i < 5; ++i) {
    forms::Frame& page = Frame1(i);
    page.Move(240, 1560, 3735, 2535);
    page.setBorderStyle(0);
    page.setBackColor(kFace);
    page.setVisible(false);
  }

  auto check = [](forms::CheckBox& box, float top, const char* caption) {
    box.Move(120, top, 3585, 255);
    box.setCaption(caption);
    box.setBackColor(kFace);
    box.setFont("DejaVu Sans", 7.5);
  };
  auto label = [](forms::Label& l, float left, float top, float width, const char* caption) {
    l.Move(left, top, width, 255);
    l.setCaption(caption);
    l.setBackColor(kFace);
    l.setFont("DejaVu Sans", 8);
  };

  // Interface.
  const std::pair<forms::CheckBox*, const char*> interfaceChecks[6] = {
      {&Check1, "Remember window position and size"},
      {&Check2, "Always on top"},
      {&Check3, "Hide control in fullscreen"},
      {&Check4, "Autostart playback"},
      {&Check5, "Autoswitch to fullscreen on play"},
      {&Check6, "Move player window with remote window"},
  };
  for (int i = 0; i < 6; ++i) {
    check(*interfaceChecks[i].first, 120 + 300 * i, interfaceChecks[i].second);
  }
  label(Label4, 120, 2100, 1815, "Use as default player:");
  Command3.Move(1935, 2040, 1680, 375);
  Command3.setCaption("Register File Types");
  Command3.Click = [this] { Command3_Click(); };

  // Skins.
  label(Label1, 120, 120, 3495, "Choose skin from the list:");
  List1.Move(120, 420, 3495, 1995);

  // Keys.
  for (int row = 0; row < 5; ++row) {
    const float top = 120 + 345 * row;
    for (int column = 0; column < 2; ++column) {
      const int k = column == 0 ? kLeftColumn[row] : kRightColumn[row];
      const float left = column == 0 ? 120 : 1920;
      label(KeyLabel.Load(k), left, top, column == 0 ? 735 : 855, kBindingLabels[k]);
      forms::TextBox& box = Text6.Load(k);
      box.Move(column == 0 ? 870 : 2775, top - 30, column == 0 ? 930 : 840, 285);
      box.KeyDown = [this, k](int& KeyCode, int Shift) { Text6_KeyDown(k, KeyCode, Shift); };
      box.Change = [this, k] { Text6_Change(k); };
    }
  }
  label(Label31, 120, 1980, 2655, "Interval for rewind (seconds):");
  Text7.Move(2820, 1950, 795, 285);
  Text7.Change = [this] { Text7_Change(); };

  // Never shown.
  check(Check7, 120, "Use mini-control bar");
  check(Check8, 420, "Use subtitles");
  check(Check9, 720, "Insert picture in video fragment");
  label(Label3, 120, 1020, 2415, "Frequency of a target fragment:");
  Text2.Move(2640, 1020, 975, 285);
  Text2.setText("25");
  label(Label2, 120, 1320, 2415, "Quality of MP3 sound (Hz):");
  Text1.Move(2640, 1320, 975, 285);
  Text1.setText("44100");
  Option1.Move(120, 1620, 3495, 255);
  Option1.setCaption("Video for Windows interface");
  Option2.Move(120, 1920, 3495, 255);
  Option2.setCaption("DirectShow interface");
  Option2.setValue(true);
  for (forms::Control* hidden : std::initializer_list<forms::Control*>{
           &Check7, &Check8, &Check9, &Label3, &Label2, &Text2, &Text1, &Option1, &Option2}) {
    hidden->setVisible(false);
  }
  Text2.Change = [this] { Text2_Change(); };
  Option1.Click = [this] { Option1_Click(); };
  Option2.Click = [this] { Option2_Click(); };

  // Timer.
  label(Label10, 120, 165, 735, "Month:");
  Combo1.Move(870, 120, 1815, 315);
  for (const char* month : kMonths) {
    Combo1.AddItem(month);
  }
  label(Label11, 120, 585, 735, "Day:");
  Combo2.Move(870, 540, 855, 315);
  for (int day = 1; day <= 31; ++day) {
    Combo2.AddItem(std::to_string(day));
  }
  label(Label12, 120, 1005, 735, "Time:");
  Text3.Move(870, 975, 495, 285);
  label(Label13, 1425, 1005, 195, "h");
  Text4.Move(1680, 975, 495, 285);
  label(Label14, 2235, 1005, 255, "m");
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  label(Label15, 120, 1425, 1500, "File to play:");
  Text5.Move(120, 1695, 3015, 285);
  Command6.Move(3195, 1680, 420, 315);
  Command6.setCaption("....");
  Command6.Click = [this] { Command6_Click(); };
  check(Check10, 120, "Autostart player after system reboot");
  Check10.setTop(2145);

  // About.
  label(Label5, 120, 1080, 3495, "Korvane v1.2");
  Label5.setAlignment(2);
  Label5.setFont("DejaVu Sans", 9.75, true);

  Command2.Move(2160, 4320, 855, 315);
  Command2.setCaption("Apply");
  Command1.Move(3120, 4320, 855, 315);
  Command1.setCaption("Cancel");
  Command2.Click = [this] { Command2_Click(); };
  Command1.Click = [this] { Command1_Click(); };
}

forms::Label& Form2::tab(int i) {
  forms::Label* tabs[5] = {&Label16, &Label17, &Label18, &Label19, &Label20};
  return *tabs[i];
}

void Form2::Form_Load() {
  load_options();
  for (int i = 0; i < 5; ++i) {
    Frame1(i).setVisible(false);
  }
  current_page = 0;
  selectPage(0);
  if (setup_.controlWindow) {
    const forms::Form& form4 = *setup_.controlWindow;
    setLeft(form4.Left() + (form4.Width() - Width()) / 2);
    const float top = form4.Top() - Height() / 2;
    setTop(top > 0 ? top : form4.Top());
  }
}

void Form2::load_options() {
  const OptionsFile options(setup_.optionsFile());
  constexpr OptionsReader kReader = OptionsReader::optionsDialog;
  binding_texts.fill("");
  for (auto& [k, box] : Text6) {
    box->setText("");
  }
  Text7.setText(options.text(opt_seek_step));
  for (int i = 0; i <= 9; ++i) {
    const int k = 9 - i;
    binding_modifiers[k] = options.text(optKeyShift(k));
    binding_codes[k] = options.text(optKeyCode(k));
    binding_texts[k] = boxTextOf(binding_codes[k], binding_modifiers[k]);
    Text6(k).setText(binding_texts[k]);
  }

  const std::string skin = options.text(opt_skin_name);
  List1.Clear();
  std::error_code ec;
  const std::filesystem::path skins = setup_.programFolder / "Skins";
  for (std::filesystem::directory_iterator it(skins, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    if (!it->is_directory(entryError)) {
      continue;
    }
    const std::filesystem::path colours = it->path() / "kvn_colors.cfg";
    const auto size = std::filesystem::file_size(colours, entryError);
    if (entryError || size == 0) {
      continue;
    }
    const std::string name = it->path().filename().string();
    List1.AddItem(name);
    if (name == skin) {
      List1.setListIndex(List1.NewIndex());
    }
  }

  if (options.flag(opt_vfw_interface, kReader)) {
    Option1.setValue(true);
    Option1_Click();
  } else {
    Option2.setValue(true);
    Option1.setValue(false);
    Option2_Click();
  }
  Check10.setValue(options.flag(opt_autostart_windows, kReader) ? 1 : 0);
  Text5.setText(options.text(opt_schedule_file));
  Text4.setText(options.text(opt_schedule_minute));
  Text3.setText(options.text(opt_schedule_hour));
  selectByNumber(Combo2, options.text(opt_schedule_day));
  selectByNumber(Combo1, options.text(opt_schedule_month));
  Check9.setValue(options.flag(opt_insert_bool, kReader) ? 1 : 0);
  Text2.setText(options.text(opt_fragment_frequency));
  Text1.setText(options.text(opt_mp3_quality));
  forms::CheckBox* flags[8] = {&Check8, &Check7, &Check6, &Check5,
                               &Check4, &Check3, &Check2, &Check1};
  for (int i = 0; i < 8; ++i) {
    flags[i]->setValue(options.flag(8 - i, kReader) ? 1 : 0);
  }
}

void Form2::selectPage(int i) {
  for (int t = 0; t < 5; ++t) {
    tab(t).setForeColor(t == i ? kBlack : kWhite);
    tab(t).setBackColor(t == i ? kWhite : kBlack);
  }
  Frame1(current_page).setVisible(false);
  current_page = i;
  Frame1(i).setVisible(true);
}

void Form2::Text6_KeyDown(int Index, int& KeyCode, int Shift) {
  const int k = Index;
  const bool letter = KeyCode > 64 && KeyCode < 91;
  const std::string code = std::to_string(KeyCode);
  if (letter) {
    binding_texts[k] = std::string(1, static_cast<char>(KeyCode));
    binding_codes[k] = code;
    binding_modifiers[k] = "0";
  }
  const std::pair<int, const char*> modifiers[3] = {{1, "Shift + "}, {2, "Ctrl + "}, {4, "Alt + "}};
  for (int m = 0; m < 3; ++m) {
    if (Shift != modifiers[m].first) {
      continue;
    }
    const std::string prefix = modifiers[m].second;
    if (binding_texts[k] != prefix) {
      binding_texts[k] = prefix;
    }
    if (letter) {
      binding_texts[k] = prefix + std::string(1, static_cast<char>(KeyCode));
      binding_codes[k] = code;
      binding_modifiers[k] = std::to_string(m + 1);
    }
  }
  Text6(k).setText(binding_texts[k]);
}

void Form2::Text6_Change(int Index) {
  forms::TextBox& box = Text6(Index);
  if (box.Text() != binding_texts[Index]) {
    box.setText(binding_texts[Index]);
  }
}

void Form2::digitFilter(forms::TextBox& box, const char* replacement) {
  if (!allDigits(box.Text())) {
    box.setText(replacement);
  }
}

void Form2::Command6_Click() {
  forms::OpenFileRequest request;
  request.owner = this;
  request.filters = {{"All Media Types", "*.*"}};
  request.filterIndex = 1;
  request.title = "Korvane - Options - File to play";
  request.maxFile = 1000;
  const forms::OpenFileResult answer = forms::GetOpenFileName(request);
  if (answer.ok && !answer.file.empty()) {
    Text5.setText(answer.file);
  }
}

void Form2::Command3_Click() {
  Form8 form8(setup_.programFile);
  form8.setTopMost(true);
  form8.Load();
  form8.Move(Left() + Width() / 2 - form8.Width() / 2, Top() + Height() / 2 - form8.Height() / 2);
  form8.Show(forms::vbModal, this);
  if (form8.Loaded()) {
    form8.Unload();
  }
}

void Form2::Command2_Click() {
  {
    OptionsFile options(setup_.optionsFile());
    options.writeOrDefault(opt_seek_step, Text7.Text());
    for (int k = 9; k >= 0; --k) {
      options.write(optKeyShift(k), binding_modifiers[k]);
      options.write(optKeyCode(k), binding_codes[k]);
    }
    options.write(opt_vfw_interface, Option1.Value() ? "1" : "0");
    options.write(opt_autostart_windows, flagText(Check10));
    options.write(opt_schedule_file, Text5.Text());
    options.writeOrDefault(opt_schedule_minute, Text4.Text());
    options.writeOrDefault(opt_schedule_hour, Text3.Text());
    options.write(opt_schedule_day, std::to_string(chosenEntry(Combo2) + 1));
    options.write(opt_schedule_month, std::to_string(chosenEntry(Combo1) + 1));
    options.write(opt_insert_bool, flagText(Check9));
    options.writeOrDefault(opt_fragment_frequency, Text2.Text());
    options.write(opt_mp3_quality, Text1.Text());
    options.write(opt_skin_name, List1.ListIndex() >= 0 ? List1.List(List1.ListIndex()) : "");
    const forms::CheckBox* flags[8] = {&Check8, &Check7, &Check6, &Check5,
                                       &Check4, &Check3, &Check2, &Check1};
    for (int i = 0; i < 8; ++i) {
      options.write(8 - i, flagText(*flags[i]));
    }
  }
  if (setup_.goskin) {
    setup_.goskin();
  }
  if (setup_.load_keys) {
    setup_.load_keys();
  }
  Unload();
}

void Form2::Command1_Click() {
  Unload();
}

void Form2::Option1_Click() {
  Text2.setEnabled(true);
  Check9.setEnabled(true);
}

void Form2::Option2_Click() {
  Text2.setEnabled(false);
  Check9.setEnabled(false);
}

}  // namespace kvn::player
