// The writer-shaped first step dialog: layout from the template, the procedure's messages, keys,
// the close box, the folder browser and message boxes, and dialogs that cannot be shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"

namespace kvn::win32ui::test {
namespace {

class Win32uiStepDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { automation::SetModalHook({}); }

  // Runs the step dialog modally; `drive` acts on it once it shows.
  INT_PTR run(StepRecord& record, std::function<void(HWND)> drive) {
    automation::SetModalHook(std::move(drive));
    return DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr, stepDialogProc,
                          reinterpret_cast<LPARAM>(&record));
  }

  static std::string text(HWND dialog, int id) {
    char buffer[256];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
  }
};

// Keeps a copy of a rendered picture when KVN_KEEP_PNG names a folder.
void keepPicture(const std::filesystem::path& png) {
  if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
    std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(Win32uiStepDialogTest, ControlsStandWhereTheTemplateSaysAndTheDialogRenders) {
  kvn::test::TempDir folder;
  const DialogTemplate& layout = stepResources().dialogs.at(kStepDialog);
  StepRecord record;
  std::vector<std::string> misplaced;
  QImage picture;
  INT_PTR result = run(record, [&](HWND dialog) {
    RECT whole{0, 0, layout.cx, layout.cy};
    MapDialogRect(dialog, &whole);
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, whole.right);
    EXPECT_EQ(client.bottom, whole.bottom);
    for (const DialogItem& item : layout.items) {
      if (item.id == -1) {
        continue;
      }
      // Position and size convert each on their own, as the dialog makes its controls.
      RECT units{item.x, item.y, item.cx, item.cy};
      MapDialogRect(dialog, &units);
      RECT expected{units.left, units.top, units.left + units.right, units.top + units.bottom};
      RECT actual;
      GetWindowRect(GetDlgItem(dialog, item.id), &actual);
      if (actual.left != expected.left || actual.top != expected.top ||
          actual.right != expected.right || actual.bottom != expected.bottom) {
        misplaced.push_back(std::to_string(item.id));
      }
    }
    auto png = folder / "step_dialog.png";
    EXPECT_TRUE(automation::RenderToPng(dialog, png.string()));
    picture.load(QString::fromStdString(png.string()));
    keepPicture(png);
    automation::Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(misplaced.empty()) << "misplaced controls: " << ::testing::PrintToString(misplaced);
  DialogBaseUnits units = DialogBaseUnitsOf("MS Sans Serif", 8);
  EXPECT_GE(units.x, 4);
  EXPECT_LE(units.x, 12);
  EXPECT_GE(units.y, 10);
  EXPECT_LE(units.y, 22);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), (354 * units.x + 2) / 4);
  // The side picture is drawn: its dark blue fills the left panel.
  QColor side = picture.pixelColor(picture.width() / 12, picture.height() / 8);
  EXPECT_GT(side.blue(), side.red() + 20);
}

TEST_F(Win32uiStepDialogTest, ProcedureSeesInitCommandsTimerAndTrackBar) {
  StepRecord record;
  record.acceptWaits = true;  // the accept waits for a tick of timer 666
  bool jpegAloneInItsGroup = false;
  bool slowKept = false;
  std::string shownQuality;
  std::string shownAtZero;
  INT_PTR result = run(record, [&](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(automation::SetText(dialog, kNameBox, "clip one"));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(automation::Click(dialog, kJpeg));
    jpegAloneInItsGroup = IsDlgButtonChecked(dialog, kJpeg) == BST_CHECKED &&
                          IsDlgButtonChecked(dialog, kBmp) == BST_UNCHECKED;
    slowKept = IsDlgButtonChecked(dialog, kSlow) == BST_CHECKED;
    EXPECT_TRUE(automation::MoveTrackBar(dialog, kQuality, 0));
    shownAtZero = text(dialog, kQualityBox);
    EXPECT_TRUE(automation::MoveTrackBar(dialog, kQuality, 40));
    shownQuality = text(dialog, kQualityBox);
    EXPECT_TRUE(automation::Click(dialog, IDOK));
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_FALSE(record.seen.empty());
  EXPECT_EQ(record.seen.front().msg, WM_INITDIALOG);
  EXPECT_EQ(record.seen.front().lParam, reinterpret_cast<LPARAM>(&record));
  EXPECT_GE(record.ticks, 1);
  EXPECT_TRUE(jpegAloneInItsGroup);
  EXPECT_TRUE(slowKept);
  EXPECT_EQ(shownAtZero, "1");
  EXPECT_EQ(shownQuality, "40");
  EXPECT_EQ(record.name, "clip one");
  EXPECT_EQ(record.quality, 40);
  EXPECT_TRUE(record.jpeg);
  EXPECT_FALSE(record.fast);

  auto commands = record.commands();
  auto has = [&](int id, int code) {
    return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) != commands.end();
  };
  EXPECT_TRUE(has(kNameBox, EN_CHANGE));
  EXPECT_TRUE(has(kJpeg, BN_CLICKED));
  EXPECT_TRUE(has(IDOK, BN_CLICKED));
  EXPECT_FALSE(has(kBmp, BN_CLICKED));  // unchecking a group member sends nothing
  std::vector<std::pair<int, int>> expectedScrolls = {{TB_THUMBTRACK, 0},     {TB_THUMBPOSITION, 0},
                                                      {TB_ENDTRACK, 0},       {TB_THUMBTRACK, 40},
                                                      {TB_THUMBPOSITION, 40}, {TB_ENDTRACK, 0}};
  EXPECT_EQ(record.scrolls(), expectedScrolls);
}

TEST_F(Win32uiStepDialogTest, KeysAndCloseBoxEndTheDialogAsTheirButtons) {
  struct Case {
    const char* what;
    const char* name;  // typed first, when not null
    std::function<void(HWND)> act;
    INT_PTR result;
  };
  const Case cases[] = {
      {"Esc", nullptr, [](HWND d) { automation::PressKey(d, "escape"); }, IDCANCEL},
      {"close box", nullptr, [](HWND d) { automation::CloseBox(d); }, IDCANCEL},
      {"Enter with a name", "take", [](HWND d) { automation::PressKey(d, "return"); }, IDOK},
      {"Enter with blanks only", "   ",
       [](HWND d) {
         automation::PressKey(d, "return");  // the accept button is disabled: nothing happens
         if (IsWindow(d) && IsWindowVisible(d)) {
           automation::Click(d, IDCANCEL);
         }
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    StepRecord record;
    INT_PTR result = run(record, [&](HWND dialog) {
      if (c.name != nullptr) {
        automation::SetText(dialog, kNameBox, c.name);
      }
      c.act(dialog);
    });
    EXPECT_EQ(result, c.result) << c.what;
  }
}

TEST_F(Win32uiStepDialogTest, ArrowKeysChooseWithinARadioGroupOnly) {
  StepRecord record;
  std::vector<std::pair<bool, bool>> formats;  // (BMP, JPEG) after each key
  bool modeKept = false;
  run(record, [&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, kBmp));
    for (const char* key : {"down", "down", "up"}) {
      automation::PressKey(dialog, key);
      formats.emplace_back(IsDlgButtonChecked(dialog, kBmp) == BST_CHECKED,
                           IsDlgButtonChecked(dialog, kJpeg) == BST_CHECKED);
    }
    modeKept = IsDlgButtonChecked(dialog, kSlow) == BST_CHECKED &&
               IsDlgButtonChecked(dialog, kFast) == BST_UNCHECKED;
    automation::Click(dialog, IDCANCEL);
  });
  std::vector<std::pair<bool, bool>> expected = {{false, true}, {true, false}, {false, true}};
  EXPECT_EQ(formats, expected);
  EXPECT_TRUE(modeKept);
  auto commands = record.commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(kJpeg, int(BN_CLICKED))),
            2);
}

TEST_F(Win32uiStepDialogTest, BrowseAndNameCheckUseTheShellsDialogs) {
  StepRecord record;
  std::string afterChoice;
  std::string afterCancel;
  bool stayedOpen = false;
  HWND shownDialog = nullptr;
  size_t boxesBefore = automation::MessageBoxesShown().size();
  INT_PTR result = run(record, [&](HWND dialog) {
    shownDialog = dialog;
    automation::AnswerFolderBrowser("/srv/media/out");
    automation::Click(dialog, kBrowse);
    afterChoice = text(dialog, kFolderBox);
    automation::AnswerFolderBrowser(std::nullopt);
    automation::Click(dialog, kBrowse);
    afterCancel = text(dialog, kFolderBox);
    automation::SetText(dialog, kNameBox, "a/b");
    automation::AnswerMessageBox(IDOK);
    automation::Click(dialog, IDOK);
    stayedOpen = IsWindowVisible(dialog) != FALSE;
    automation::SetText(dialog, kNameBox, "a.b");
    automation::Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(afterChoice, "/srv/media/out");
  EXPECT_EQ(afterCancel, "/srv/media/out");
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(record.name, "a.b");
  auto boxes = automation::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back().text, "FileName cannot contain special characters!");
  EXPECT_EQ(boxes.back().caption, "Korvane Wizard");
  EXPECT_EQ(boxes.back().owner, shownDialog);
  EXPECT_EQ(boxes.back().answer, IDOK);
}

INT_PTR endAtOnce(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    EndDialog(dialog, 5);
    return TRUE;
  }
  return FALSE;
}

TEST_F(Win32uiStepDialogTest, DialogsThatCannotBeShown) {
  int shown = 0;
  automation::SetModalHook([&](HWND) { ++shown; });
  // Ended inside WM_INITDIALOG: never shown, its result still comes back.
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr, endAtOnce, 0),
            5);
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(999), nullptr, endAtOnce, 0), -1);
  HWND gone =
      CreateDialogParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr, endAtOnce, 0);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), gone, endAtOnce, 0), -1);
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace kvn::win32ui::test
