// Controls and their messages: the report list view and drop-down list of a codec picker, the
// progress bar's range, steps and positions, edit boxes' limits and line ends, numbers in boxes.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/win32ui.h"
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"

namespace kvn::win32ui::test {
namespace {

TEST(Win32uiControls, ReportListAndDropDownListTellTheDialogWhatTheUserDid) {
  kvn::test::TempDir folder;
  PickerRecord record;
  std::string header;
  int itemCount = 0;
  LPARAM paramOfRow3 = 0;
  int changesAfterSetCursel = -1;
  QImage picture;
  automation::SetModalHook([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, kCodecList);
    itemCount = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = 3;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    paramOfRow3 = item.lParam;
    automation::ChooseRow(dialog, kCodecList, 2);
    automation::ChooseRow(dialog, kCodecList, -1);  // beside the rows
    automation::DoubleClickRow(dialog, kCodecList, 3);
    automation::PressKey(dialog, "down");
    SendDlgItemMessage(dialog, kFormatList, CB_SETCURSEL, 2, 0);
    changesAfterSetCursel = record.formatChanges;
    automation::ChooseRow(dialog, kFormatList, 1);
    auto png = folder / "codec_picker.png";
    automation::RenderToPng(dialog, png.string());
    picture.load(QString::fromStdString(png.string()));
    if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    automation::Click(dialog, IDOK);
  });
  INT_PTR result = DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kPickerDialog), nullptr,
                                  pickerDialogProc, reinterpret_cast<LPARAM>(&record));
  automation::SetModalHook({});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(itemCount, 5);
  EXPECT_EQ(paramOfRow3, 103);
  EXPECT_EQ(record.clickedRows, (std::vector<int>{2, -1, 3, 3}));
  EXPECT_EQ(record.keys, (std::vector<WORD>{VK_DOWN}));
  EXPECT_EQ(record.chosenRow, 4);  // the key moved the focus on from the double-clicked row
  EXPECT_EQ(changesAfterSetCursel, 0);
  EXPECT_EQ(record.formatChanges, 1);
  EXPECT_EQ(record.format, 1);
  // Every move of the focus and selection was told as a state change before the click.
  size_t changes = std::count(record.notices.begin(), record.notices.end(), LVN_ITEMCHANGED);
  EXPECT_GE(changes, 4u);
  auto firstClick = std::find(record.notices.begin(), record.notices.end(), NM_CLICK);
  ASSERT_NE(firstClick, record.notices.end());
  EXPECT_NE(std::find(record.notices.begin(), firstClick, LVN_ITEMCHANGED), firstClick);
  EXPECT_FALSE(picture.isNull());
}

// A parent window for loose controls.
HWND makeParent() {
  static const DialogTemplate empty = [] {
    DialogTemplate t;
    t.title = "Controls";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    return t;
  }();
  return CreateDialogIndirectParam(nullptr, empty, nullptr, nullptr, 0);
}

TEST(Win32uiControls, ProgressBarKeepsRangeStepAndPosition) {
  struct Step {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;    // what the message answers
    LRESULT position;  // PBM_GETPOS afterwards
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"starts at 0 of 0..100 with a step of 10",
       {{PBM_STEPIT, 0, 0, 0, 10}, {PBM_STEPIT, 0, 0, 10, 20}}},
      {"a 32-bit range holds large positions",
       {{PBM_SETRANGE32, 0, 250000, 0, 0}, {PBM_SETPOS, 249999, 0, 0, 249999}}},
      {"positions stay inside the range",
       {{PBM_SETRANGE, 0, MAKELPARAM(10, 50), 0, 10},
        {PBM_SETPOS, 500, 0, 10, 50},
        {PBM_SETPOS, 2, 0, 50, 10},
        {PBM_DELTAPOS, 15, 0, 10, 25}}},
      {"stepping past the end starts over",
       {{PBM_SETRANGE32, 0, 100, 0, 0},
        {PBM_SETSTEP, 30, 0, 10, 0},
        {PBM_STEPIT, 0, 0, 0, 30},
        {PBM_STEPIT, 0, 0, 30, 60},
        {PBM_STEPIT, 0, 0, 60, 90},
        {PBM_STEPIT, 0, 0, 90, 20}}},
      {"the removal's count: range 0..n, step 1, one step a line",
       {{PBM_SETRANGE32, 0, 3, 0, 0},
        {PBM_SETSTEP, 1, 0, 10, 0},
        {PBM_STEPIT, 0, 0, 0, 1},
        {PBM_STEPIT, 0, 0, 1, 2},
        {PBM_STEPIT, 0, 0, 2, 3},
        {PBM_SETPOS, 3, 0, 3, 3}}},
      {"an empty range holds 0",
       {{PBM_SETRANGE32, 0, 0, 0, 0}, {PBM_STEPIT, 0, 0, 0, 0}, {PBM_SETPOS, 5, 0, 0, 0}}},
  };
  HWND parent = makeParent();
  for (const Case& c : cases) {
    HWND bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200,
                              16, parent, reinterpret_cast<HMENU>(1062), nullptr, nullptr);
    ASSERT_NE(bar, nullptr);
    for (const Step& step : c.steps) {
      if (step.msg != PBM_SETRANGE32 && step.msg != PBM_SETRANGE) {
        EXPECT_EQ(SendMessage(bar, step.msg, step.wParam, step.lParam), step.answer) << c.what;
      } else {
        SendMessage(bar, step.msg, step.wParam, step.lParam);
      }
      EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), step.position) << c.what;
    }
    DestroyWindow(bar);
    EXPECT_EQ(GetDlgItem(parent, 1062), nullptr);
  }
  PBRANGE range;
  HWND bar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD, 0, 0, 10, 10, parent,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
  SendMessage(bar, PBM_SETRANGE32, 5, 70000);
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 70000);
  EXPECT_EQ(range.iLow, 5);
  DestroyWindow(parent);
}

TEST(Win32uiControls, EditBoxesAndNumbers) {
  HWND parent = makeParent();
  HWND name = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 5,
                             5, 100, 20, parent, reinterpret_cast<HMENU>(209), nullptr, nullptr);
  HWND list = CreateWindowEx(0, WC_EDIT, "",
                             WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 5, 30,
                             100, 60, parent, reinterpret_cast<HMENU>(1005), nullptr, nullptr);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(list, nullptr);
  SendMessage(name, EM_LIMITTEXT, 5, 0);
  EXPECT_TRUE(automation::SetText(parent, 209, "abcdefgh"));
  EXPECT_EQ(WindowText(name), "abcde");                      // typing stops at the limit
  EXPECT_FALSE(automation::SetText(parent, 1005, "typed"));  // read-only
  SetWindowText(list, "first\r\nsecond\r\n");
  EXPECT_EQ(WindowText(list), "first\r\nsecond\r\n");
  EXPECT_EQ(SendMessage(list, EM_GETLINECOUNT, 0, 0), 3);

  struct Number {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Number numbers[] = {{"95", FALSE, 95, TRUE},
                            {"  42 ", FALSE, 42, TRUE},
                            {"-7", TRUE, static_cast<UINT>(-7), TRUE},
                            {"-7", FALSE, 0, FALSE},
                            {"4x", FALSE, 0, FALSE},
                            {"", FALSE, 0, FALSE},
                            {"4294967295", FALSE, 4294967295u, TRUE},
                            {"4294967296", FALSE, 0, FALSE},
                            {"2147483648", TRUE, 0, FALSE}};
  SendMessage(name, EM_LIMITTEXT, 0, 0);
  for (const Number& n : numbers) {
    SetDlgItemText(parent, 209, n.text);
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(parent, 209, &translated, n.isSigned), n.value) << n.text;
    EXPECT_EQ(translated, n.translated) << n.text;
  }
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(name));
}

INT_PTR confirmProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetWindowText(dialog, "Confirm File Deletion - Setwright");
    SetDlgItemText(dialog, 1009,
                   "Are you sure you want to completely remove 'Korvane' and all of its "
                   "components?");
    SendDlgItemMessage(dialog, 1015, STM_SETICON,
                       reinterpret_cast<WPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_QUESTION))),
                       0);
    return TRUE;
  }
  if (msg == WM_COMMAND &&
      (LOWORD(wParam) == 1059 || LOWORD(wParam) == 1060 || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam) == 1059 ? 1031 : 1032);
    return TRUE;
  }
  return FALSE;
}

TEST(Win32uiControls, StaticIconShowsTheSystemsQuestionMark) {
  kvn::test::TempDir folder;
  DialogTemplate confirm;
  confirm.title = "Confirm File Deletion";
  confirm.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  confirm.fontFace = "SimSun";
  confirm.fontPointSize = 9;
  confirm.cx = 321;
  confirm.cy = 71;
  confirm.items = {{1059, WC_BUTTON, "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 96, 50, 56, 14},
                   {1060, WC_BUTTON, "&No", BS_PUSHBUTTON | WS_TABSTOP, 0, 169, 50, 56, 14},
                   {1009, WC_STATIC, "", SS_LEFT, 0, 52, 8, 259, 35},
                   {1015, WC_STATIC, "", SS_ICON, 0, 14, 9, 20, 20}};
  HICON question = LoadIcon(nullptr, MAKEINTRESOURCE(IDI_QUESTION));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_QUESTION)), question);
  HICON shown = nullptr;
  std::string title;
  QImage picture;
  automation::SetModalHook([&](HWND dialog) {
    shown = reinterpret_cast<HICON>(SendDlgItemMessage(dialog, 1015, STM_GETICON, 0, 0));
    title = WindowText(dialog);
    auto png = folder / "confirm.png";
    automation::RenderToPng(dialog, png.string());
    picture.load(QString::fromStdString(png.string()));
    if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    automation::PressKey(dialog, "escape");
  });
  INT_PTR result = DialogBoxIndirectParam(nullptr, confirm, nullptr, confirmProc, 0);
  automation::SetModalHook({});
  EXPECT_EQ(result, 1032);
  EXPECT_EQ(shown, question);
  EXPECT_EQ(title, "Confirm File Deletion - Setwright");
  ASSERT_FALSE(picture.isNull());
}

QImage tickPicture() {
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 128, 0), 2));
  painter.drawLine(QPointF(1.5, 5.5), QPointF(4, 8));
  painter.drawLine(QPointF(4, 8), QPointF(8.5, 1.5));
  return image;
}

QImage computerPicture() {
  QImage image(120, 260, QImage::Format_RGB32);
  image.fill(QColor(0, 128, 128));
  QPainter painter(&image);
  painter.fillRect(QRect(20, 60, 80, 60), QColor(192, 192, 192));
  painter.fillRect(QRect(28, 68, 64, 44), QColor(0, 0, 128));
  painter.fillRect(QRect(10, 130, 100, 24), QColor(192, 192, 192));
  return image;
}

TEST(Win32uiControls, ProgressDialogTicksAppearOneByOne) {
  kvn::test::TempDir folder;
  static const ResourceModule module = [] {
    ResourceModule m;
    m.bitmaps[134] = computerPicture;
    m.bitmaps[163] = tickPicture;
    return m;
  }();
  DialogTemplate progress;
  progress.title = "Remove Programs From Your Computer";
  progress.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  progress.fontFace = "SimSun";
  progress.fontPointSize = 9;
  progress.cx = 320;
  progress.cy = 220;
  progress.items = {
      {1003, WC_BUTTON, "Details...", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 0, 189, 201, 56,
       14},
      {1047, WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 254, 201, 56, 14},
      {1009, WC_STATIC,
       "Uninstaller will remove the software 'Korvane' from your computer. Please wait while "
       "each of the following components is removed...",
       SS_LEFT, 0, 120, 10, 190, 32},
      {1010, WC_STATIC, "Shared program files...", SS_LEFT, 0, 150, 48, 136, 8},
      {1011, WC_STATIC, "Standard program files...", SS_LEFT, 0, 150, 63, 136, 8},
      {1012, WC_STATIC, "Folder items...", SS_LEFT, 0, 150, 78, 136, 8},
      {1062, PROGRESS_CLASS, "", WS_BORDER, 0, 132, 142, 172, 12},
      {1063, WC_STATIC, "", SS_LEFT, 0, 132, 161, 173, 32},
      {-1, WC_STATIC, "#134", SS_BITMAP, 0, 10, 10, 67, 123},
      {1020, WC_STATIC, "#163", SS_BITMAP, 0, 133, 49, 7, 6},
      {1021, WC_STATIC, "#163", SS_BITMAP, 0, 133, 64, 7, 6},
      {1022, WC_STATIC, "#163", SS_BITMAP, 0, 133, 79, 7, 6},
      {-1, WC_STATIC, "", SS_ETCHEDHORZ, 0, 10, 193, 300, 1},
  };
  std::vector<std::vector<bool>> shownAfterEachTick;
  QImage picture;
  automation::SetModalHook([&](HWND dialog) {
    for (int tick = 1020; tick <= 1022; ++tick) {
      ShowWindow(GetDlgItem(dialog, tick), SW_HIDE);
    }
    SendDlgItemMessage(dialog, 1062, PBM_SETRANGE32, 0, 3);
    SendDlgItemMessage(dialog, 1062, PBM_SETSTEP, 1, 0);
    for (int tick = 1020; tick <= 1022; ++tick) {
      SendDlgItemMessage(dialog, 1062, PBM_STEPIT, 0, 0);
      ShowWindow(GetDlgItem(dialog, tick), SW_SHOW);
      std::vector<bool> shown;
      for (int t = 1020; t <= 1022; ++t) {
        shown.push_back(IsWindowVisible(GetDlgItem(dialog, t)) != FALSE);
      }
      shownAfterEachTick.push_back(shown);
    }
    SetDlgItemText(dialog, 1063, "Uninstall successfully completed.");
    EnableWindow(GetDlgItem(dialog, 1003), TRUE);
    auto png = folder / "removal_progress.png";
    automation::RenderToPng(dialog, png.string());
    picture.load(QString::fromStdString(png.string()));
    if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    automation::Click(dialog, 1047);
  });
  INT_PTR result = DialogBoxIndirectParam(
      &module, progress, nullptr,
      [](HWND dialog, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        if (msg == WM_COMMAND && LOWORD(wParam) == 1047) {
          EndDialog(dialog, 1032);
          return TRUE;
        }
        return msg == WM_INITDIALOG;
      },
      0);
  automation::SetModalHook({});
  EXPECT_EQ(result, 1032);
  std::vector<std::vector<bool>> expected = {
      {true, false, false}, {true, true, false}, {true, true, true}};
  EXPECT_EQ(shownAfterEachTick, expected);
  ASSERT_FALSE(picture.isNull());
}

}  // namespace
}  // namespace kvn::win32ui::test
