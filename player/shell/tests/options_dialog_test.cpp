// The options dialog driven as a user drives it: its pages, key capture, digit filters, the
// skin list, and what Apply and Cancel write to options.cfg.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/automation.h"
#include "platform/forms/keys.h"
#include "platform/forms/ui_script.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/control_settings.h"
#include "player/shell/form2.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/temp_dir.h"

namespace kvn::player {
namespace {

namespace automation = forms::automation;
namespace fs = std::filesystem;

void writeOptions(const fs::path& file, const std::vector<std::pair<int, std::string>>& records) {
  RecordFile options(file, RecordFile::kOptionsLength);
  for (const auto& [n, text] : records) {
    options.write(n, text);
  }
}

std::string record(const fs::path& file, int n) {
  return RecordFile(file, RecordFile::kOptionsLength).read(n);
}

void addSkin(const fs::path& program, const std::string& name, const std::string& colours) {
  fs::create_directories(program / "Skins" / name);
  kvn::test::writeFile(program / "Skins" / name / "kvn_colors.cfg", colours);
}

struct OptionsDialog {
  kvn::test::TempDir folder{"kvn-options"};
  int goskins = 0;
  int loadKeys = 0;
  std::unique_ptr<Form2> dialog;

  fs::path options() const { return folder / "options.cfg"; }

  Form2& open() {
    Form2Setup setup;
    setup.programFolder = folder.path();
    setup.programFile = folder / "korvane";
    setup.goskin = [this] { ++goskins; };
    setup.load_keys = [this] { ++loadKeys; };
    dialog = std::make_unique<Form2>(setup);
    dialog->Load();
    dialog->Show();
    QApplication::processEvents();
    return *dialog;
  }
  // A key press in key box k, with the focus there as after a click.
  void keyIn(int k, int keyCode, int shift) {
    dialog->Text6(k).SetFocus();
    QApplication::processEvents();
    automation::pressKey(*dialog, keyCode, shift);
    QApplication::processEvents();
  }
};

TEST(OptionsDialogTest, TabsShowOnePageAndDrawTheSelectedTabInverted) {
  OptionsDialog o;
  Form2& d = o.open();
  EXPECT_EQ(d.currentPage(), 0);
  EXPECT_TRUE(d.Frame1(0).Visible());
  forms::Label* tabs[5] = {&d.Label16, &d.Label17, &d.Label18, &d.Label19, &d.Label20};
  for (int i : {3, 1, 4, 2, 0}) {
    automation::click(*tabs[i]);
    QApplication::processEvents();
    EXPECT_EQ(d.currentPage(), i);
    for (int p = 0; p < 5; ++p) {
      EXPECT_EQ(d.Frame1(p).Visible(), p == i) << "page " << p << " after tab " << i;
      EXPECT_EQ(tabs[p]->BackColor(), p == i ? forms::RGB(255, 255, 255) : forms::RGB(0, 0, 0));
      EXPECT_EQ(tabs[p]->ForeColor(), p == i ? forms::RGB(0, 0, 0) : forms::RGB(255, 255, 255));
    }
    test::savePicture(d, "options_dialog_page" + std::to_string(i));
  }
}

TEST(OptionsDialogTest, OpeningFillsTheControlsFromTheRecords) {
  OptionsDialog o;
  addSkin(o.folder.path(), "Blue", "colours");
  addSkin(o.folder.path(), "Empty", "");
  fs::create_directories(o.folder.path() / "Skins" / "NoColours");
  writeOptions(o.options(), {{1, "1"},
                             {2, "0"},
                             {3, "1"},
                             {6, "1"},
                             {9, "Blue"},
                             {16, "12"},
                             {17, "31"},
                             {18, "2x"},
                             {19, "45"},
                             {20, "/m/a"},
                             {21, "1"},
                             {27, "1"},
                             {50, "7"},
                             {30, "66"},
                             {31, "0"},
                             {48, "70"},
                             {49, "2"},
                             {40, "12"},
                             {41, "9"}});
  Form2& d = o.open();
  EXPECT_EQ(d.Check1.Value(), 1);
  EXPECT_EQ(d.Check2.Value(), 0);
  EXPECT_EQ(d.Check3.Value(), 1);
  EXPECT_EQ(d.Check4.Value(), 0);
  EXPECT_EQ(d.Check6.Value(), 1);
  ASSERT_EQ(d.List1.ListCount(), 1);  // only folders with a non-empty colours file
  EXPECT_EQ(d.List1.List(0), "Blue");
  EXPECT_EQ(d.List1.ListIndex(), 0);
  EXPECT_EQ(d.Combo1.Text(), "December");
  EXPECT_EQ(d.Combo2.Text(), "31");
  EXPECT_EQ(d.Text3.Text(), "");  // a non-digit record shows an empty hour box
  EXPECT_EQ(d.Text4.Text(), "45");
  EXPECT_EQ(d.Text5.Text(), "/m/a");
  EXPECT_EQ(d.Check10.Value(), 1);
  EXPECT_TRUE(d.Option1.Value());
  EXPECT_EQ(d.Text7.Text(), "7");
  EXPECT_EQ(d.Text6(0).Text(), "B");
  EXPECT_EQ(d.Text6(9).Text(), "Ctrl + F");
  EXPECT_EQ(d.Text6(5).Text(), "");  // modifier "9" and code "12" show nothing
  EXPECT_EQ(d.Text6(3).Text(), "");
}

TEST(OptionsDialogTest, AFlagOnlyTheControlWindowReadsAsOnShowsUnchecked) {
  OptionsDialog o;
  writeOptions(o.options(), {{2, "01"}, {4, "1.0"}, {12, "1.0"}, {21, "01"}, {6, "1"}});
  const ControlSettings control = readControlSettings(o.options());
  EXPECT_TRUE(control.always_on_top);
  EXPECT_TRUE(control.auto_start);
  EXPECT_TRUE(control.start_with_session);
  EXPECT_TRUE(control.move_also);
  Form2& d = o.open();
  EXPECT_EQ(d.Check2.Value(), 0);
  EXPECT_EQ(d.Check4.Value(), 0);
  EXPECT_EQ(d.Check9.Value(), 0);
  EXPECT_EQ(d.Check10.Value(), 0);
  EXPECT_EQ(d.Check6.Value(), 1);
}

TEST(OptionsDialogTest, KeyBoxesCaptureALetterWithAtMostOneModifier) {
  OptionsDialog o;
  Form2& d = o.open();
  automation::click(d.Label18);
  struct Case {
    int keyCode, shift;
    std::string text, code, modifier;
  } cases[] = {
      {'A', 0, "A", "65", "0"},
      {'A', forms::vbShiftMask, "Shift + A", "65", "1"},
      {'Q', forms::vbCtrlMask, "Ctrl + Q", "81", "2"},
      {'Z', forms::vbAltMask, "Alt + Z", "90", "3"},
      {'A', forms::vbCtrlMask | forms::vbShiftMask, "A", "65", "0"},
  };
  for (const Case& c : cases) {
    o.keyIn(4, c.keyCode, c.shift);
    EXPECT_EQ(d.Text6(4).Text(), c.text) << c.text;
    EXPECT_EQ(d.bindingCode(4), c.code) << c.text;
    EXPECT_EQ(d.bindingModifier(4), c.modifier) << c.text;
  }
  // A modifier alone shows its prefix and keeps the stored pair; a digit or F1 changes nothing.
  int shiftKey = forms::vbKeyShift;
  d.Text6_KeyDown(4, shiftKey, forms::vbShiftMask);
  EXPECT_EQ(d.Text6(4).Text(), "Shift + ");
  EXPECT_EQ(d.bindingCode(4), "65");
  EXPECT_EQ(d.bindingModifier(4), "0");
  o.keyIn(7, 'K', 0);
  o.keyIn(7, '5', 0);
  o.keyIn(7, forms::vbKeyF1, 0);
  EXPECT_EQ(d.Text6(7).Text(), "K");
  EXPECT_EQ(d.bindingCode(7), "75");
  // Typing never alters a key box.
  d.Text6(7).setText("hello");
  EXPECT_EQ(d.Text6(7).Text(), "K");
}

TEST(OptionsDialogTest, DigitBoxesResetOnAnyOtherCharacter) {
  OptionsDialog o;
  Form2& d = o.open();
  automation::click(d.Label19);
  d.Text3.SetFocus();
  automation::typeText(d, "12");
  EXPECT_EQ(d.Text3.Text(), "12");
  automation::typeText(d, "a");
  EXPECT_EQ(d.Text3.Text(), "");
  automation::click(d.Label18);
  d.Text7.setText("");
  d.Text7.SetFocus();
  automation::typeText(d, "3x");
  EXPECT_EQ(d.Text7.Text(), "1");
}

// Every record the dialog owns, as Apply leaves it after an opening on `before`.
TEST(OptionsDialogTest, ApplyWritesItsRecordsWithTheirDefaultsAndCancelWritesNothing) {
  struct Case {
    int record;
    std::string before, afterApply;
  } cases[] = {
      {1, "1", "1"},
      {2, "", "0"},
      {3, "0", "0"},
      {4, "1", "1"},
      {5, "", "0"},
      {6, "1", "1"},
      {7, "", "0"},
      {8, "1", "1"},
      {9, "Gone", ""},
      {10, "", ""},
      {11, "", "100"},
      {12, "", "0"},
      {13, "/logo.bmp", "/logo.bmp"},
      {14, "250", "250"},
      {15, "750", "750"},
      {16, "", "0"},
      {17, "5", "5"},
      {18, "", "0"},
      {19, "x", "0"},
      {20, "", ""},
      {21, "", "0"},
      {22, "840", "840"},
      {23, "15", "15"},
      {27, "", "0"},
      {28, "3000", "3000"},
      {30, "68", "68"},
      {31, "1", "1"},
      {32, "", ""},
      {33, "", ""},
      {50, "", "1"},
  };
  std::vector<std::pair<int, std::string>> before;
  for (const Case& c : cases) {
    before.emplace_back(c.record, c.before);
  }
  {
    OptionsDialog o;
    writeOptions(o.options(), before);
    Form2& d = o.open();
    automation::click(d.Command1);  // Cancel
    EXPECT_FALSE(d.Loaded());
    for (const Case& c : cases) {
      EXPECT_EQ(record(o.options(), c.record), c.before) << "record " << c.record;
    }
    EXPECT_EQ(o.goskins, 0);
  }
  {
    OptionsDialog o;
    writeOptions(o.options(), before);
    Form2& d = o.open();
    automation::click(d.Command2);  // Apply
    EXPECT_FALSE(d.Loaded());
    for (const Case& c : cases) {
      EXPECT_EQ(record(o.options(), c.record), c.afterApply) << "record " << c.record;
    }
    EXPECT_EQ(o.goskins, 1);
    EXPECT_EQ(o.loadKeys, 1);
  }
}

TEST(OptionsDialogTest, ApplyWritesWhatTheUserChose) {
  OptionsDialog o;
  addSkin(o.folder.path(), "Dark", "c");
  Form2& d = o.open();
  automation::click(d.Check2);
  automation::click(d.Check5);
  automation::click(d.Label17);
  d.List1.setListIndex(0);
  automation::click(d.Label18);
  o.keyIn(2, 'P', forms::vbShiftMask);
  automation::click(d.Label19);
  d.Combo1.setListIndex(2);
  d.Combo2.setText("not a day");  // typed text that names no entry
  d.Text4.setText("30");
  automation::click(d.Check10);
  o.dialog->Text5.setText("/films/a.avi");
  automation::click(d.Command2);
  EXPECT_EQ(record(o.options(), 2), "1");
  EXPECT_EQ(record(o.options(), 5), "1");
  EXPECT_EQ(record(o.options(), 9), "Dark");
  EXPECT_EQ(record(o.options(), 34), "80");
  EXPECT_EQ(record(o.options(), 35), "1");
  EXPECT_EQ(record(o.options(), 16), "3");
  EXPECT_EQ(record(o.options(), 17), "0");
  EXPECT_EQ(record(o.options(), 19), "30");
  EXPECT_EQ(record(o.options(), 21), "1");
  EXPECT_EQ(record(o.options(), 20), "/films/a.avi");
}

TEST(OptionsDialogTest, ACancelledCaptureIsGoneAtTheNextOpening) {
  OptionsDialog o;
  writeOptions(o.options(), {{30, "66"}, {31, "0"}});
  Form2& first = o.open();
  o.keyIn(0, 'X', 0);
  EXPECT_EQ(first.Text6(0).Text(), "X");
  automation::click(first.Command1);
  Form2& second = o.open();
  EXPECT_EQ(second.Text6(0).Text(), "B");
  EXPECT_EQ(second.bindingCode(0), "66");
}

TEST(OptionsDialogTest, BrowseFillsTheFileToPlayAndACancelKeepsIt) {
  OptionsDialog o;
  kvn::test::writeFile(o.folder / "song.mp3", "x");
  Form2& d = o.open();
  automation::click(d.Label19);
  forms::uiScript().push({"open-file", {o.folder.path().string(), "song.mp3"}});
  automation::click(d.Command6);
  EXPECT_EQ(d.Text5.Text(), (o.folder / "song.mp3").string());
  forms::uiScript().push({"open-file", {"cancel"}});
  automation::click(d.Command6);
  EXPECT_EQ(d.Text5.Text(), (o.folder / "song.mp3").string());
}

TEST(OptionsDialogTest, OpensCentredOverTheControlWindow) {
  OptionsDialog o;
  forms::Form control("Form4");
  control.setClientSize(5130, 855);
  control.Move(3000, 6000);
  Form2Setup setup;
  setup.programFolder = o.folder.path();
  setup.controlWindow = &control;
  Form2 d(setup);
  d.Load();
  EXPECT_FLOAT_EQ(d.Left(), control.Left() + (control.Width() - d.Width()) / 2);
  EXPECT_FLOAT_EQ(d.Top(), control.Top() - d.Height() / 2);
  control.Move(3000, 1000);  // half the dialog above the screen's top: it sits at the window's top
  Form2 high(setup);
  high.Load();
  EXPECT_FLOAT_EQ(high.Top(), control.Top());
}

}  // namespace
}  // namespace kvn::player
