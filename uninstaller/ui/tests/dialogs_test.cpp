// The uninstaller's dialogs on a real setup log: their wording, their end codes, the removal
// running in the progress dialog, and how each looks (rendered to PNG).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/resources.h"
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/ui/confirm_dialog.h"
#include "uninstaller/ui/details_dialog.h"
#include "uninstaller/ui/dialog_handler.h"
#include "uninstaller/ui/main_window.h"
#include "uninstaller/ui/progress_dialog.h"
#include "uninstaller/ui/resources.h"
#include "uninstaller/ui/tests/ui_fixture.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;
namespace reg = kvn::registry;
namespace automation = kvn::win32ui::automation;
using kvn::test::readFile;

std::string TextOf(ui::HWND dialog, int id) {
  char text[2048] = {};
  ui::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

bool Shown(ui::HWND dialog, int id) {
  return ui::IsWindowVisible(ui::GetDlgItem(dialog, id)) != ui::FALSE;
}

bool Enabled(ui::HWND dialog, int id) {
  return ui::IsWindowEnabled(ui::GetDlgItem(dialog, id)) != ui::FALSE;
}

// The share of a picture's pixels that differ from its corner's colour: a rendered dialog
// that shows its controls is far from blank.
double InkShare(const QImage& image) {
  if (image.isNull()) {
    return 0;
  }
  const QRgb background = image.pixel(0, 0);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ink += image.pixel(x, y) != background;
    }
  }
  return static_cast<double>(ink) / (image.width() * image.height());
}

class UninstallerUiDialogsTest : public test::UiFixture {
 protected:
  // Options for the removal thread: the real program as the unregister child, no pauses.
  static RemoveThread::Options Removal() {
    RemoveThread::Options options;
    options.programFile = (kvn::test::programFolder() / "uninstaller").string();
    options.pause = [](std::chrono::milliseconds) {};
    return options;
  }
};

TEST_F(UninstallerUiDialogsTest, ConfirmationAsksWithTheLogsWordingAndEndsWithItsCodes) {
  WriteLog("");
  OpenModel();
  struct Case {
    std::string answer;
    ui::INT_PTR code;
  };
  const std::vector<Case> cases = {
      {"yes", IDM_REMOVE}, {"no", IDM_CLOSE}, {"escape", IDM_CLOSE}, {"close", IDM_CLOSE}};
  for (const Case& c : cases) {
    std::string question;
    ui::HICON icon = nullptr;
    QImage picture;
    Answer("Confirm File Deletion", [&](ui::HWND dialog) {
      question = TextOf(dialog, kMainText);
      icon = reinterpret_cast<ui::HICON>(
          ui::SendDlgItemMessage(dialog, kQuestionIcon, ui::STM_GETICON, 0, 0));
      if (c.answer == "yes") {
        picture = Render(dialog, "confirm");
        automation::Click(dialog, kYesButton);
      } else if (c.answer == "no") {
        automation::Click(dialog, kNoButton);
      } else if (c.answer == "escape") {
        automation::PressKey(dialog, "escape");
      } else {
        automation::CloseBox(dialog);
      }
    });
    DialogFactoryFor<ConfirmDialog> factory(&model_);
    EXPECT_EQ(RunDialog(kConfirmDialog, nullptr, factory), c.code) << c.answer;
    EXPECT_EQ(question,
              "Are you sure you want to completely remove 'Korvane' and all of its components?");
    EXPECT_EQ(icon, ui::LoadIcon(nullptr, ui::MAKEINTRESOURCE(ui::IDI_QUESTION)));
    if (c.answer == "yes") {
      EXPECT_GT(InkShare(picture), 0.02);
    }
  }
}

TEST_F(UninstallerUiDialogsTest, DetailsListEachLeftoverOnItsOwnLine) {
  WriteLog("");
  OpenModel();
  model_.leftovers = {"Folder not removed: \"C:\\Program Files\\Korvane\"",
                      "File not removed: \"C:\\Program Files\\Korvane\\kvn.exe\""};
  std::string list;
  QImage picture;
  Answer("Items Not Removed", [&](ui::HWND dialog) {
    list = TextOf(dialog, kDetailsList);
    picture = Render(dialog, "details");
    automation::PressKey(dialog, "escape");  // refused: only OK ends it
    EXPECT_TRUE(ui::IsWindowVisible(dialog));
    automation::Click(dialog, ui::IDOK);
  });
  DialogFactoryFor<DetailsDialog> factory(&model_);
  EXPECT_EQ(RunDialog(kDetailsDialog, nullptr, factory), 0);
  EXPECT_EQ(list,
            "Folder not removed: \"C:\\Program Files\\Korvane\"\r\n"
            "File not removed: \"C:\\Program Files\\Korvane\\kvn.exe\"\r\n");
  EXPECT_GT(InkShare(picture), 0.02);
}

TEST_F(UninstallerUiDialogsTest, ProgressWithNothingLeftOverShowsSuccessAndNoDetails) {
  MakeFile("App\\kvn.exe");
  WriteLog("[APPFILES]\r\nC:\\App\\kvn.exe\r\n[APPDIR]\r\nC:\\App\r\n");
  OpenModel();
  std::vector<bool> ticks;
  std::string status, introduction;
  bool details = true;
  QImage picture;
  Answer("Remove Programs From Your Computer", [&](ui::HWND dialog) {
    introduction = TextOf(dialog, kMainText);
    test::WhenTrue([dialog] { return Enabled(dialog, kProgressOk); },
                   [&, dialog] {
                     for (int i = 0; i < kTickCount; ++i) {
                       ticks.push_back(Shown(dialog, kFirstTick + i));
                     }
                     status = TextOf(dialog, kStatusText);
                     details = Enabled(dialog, kDetailsButton);
                     picture = Render(dialog, "progress_done");
                     automation::Click(dialog, kProgressOk);
                   });
  });
  ProgressDialogFactory factory(&model_, Removal());
  EXPECT_EQ(RunDialog(kProgressDialog, nullptr, factory), IDM_CLOSE);
  EXPECT_EQ(introduction,
            "Uninstaller will remove the software 'Korvane' from your computer. Please wait while "
            "each of the following components is removed...");
  EXPECT_EQ(ticks, std::vector<bool>(6, true));
  EXPECT_EQ(status, "Uninstall successfully completed.");
  EXPECT_FALSE(details);
  EXPECT_TRUE(model_.leftovers.empty());
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App")));
  EXPECT_GT(InkShare(picture), 0.05);
}

// While the removal is held up by its first program, the dialog cannot be closed and shows
// each pass's tick as its command arrives; once it ends, leftovers open the details list.
TEST_F(UninstallerUiDialogsTest, ProgressTicksOneByOneThenOffersTheLeftovers) {
  const auto gate = state_ / "gate";
  setenv("KVN_REMOVE_PROBE_GATE", gate.c_str(), 1);
  setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
  MakeFile("App\\kvn.exe");
  MakeFile("App\\notes.txt");  // not in the log: the folder stays
  WriteLog("[RUNAPPS]\r\nBeforeUninstall=" KVN_REMOVE_PROBE
           ",before,,1,,0,\r\n[APPFILES]\r\nC:\\App\\kvn.exe\r\n[APPDIR]\r\nC:\\App\r\n");
  OpenModel();
  std::vector<std::vector<bool>> shownAfterEachTick;
  bool closedEarly = false, okEarly = true;
  std::string status, list;
  QImage running, done;
  Answer("Remove Programs From Your Computer", [&](ui::HWND dialog) {
    running = Render(dialog, "progress_running");
    okEarly = Enabled(dialog, kProgressOk) || Enabled(dialog, kDetailsButton);
    automation::PressKey(dialog, "escape");
    automation::CloseBox(dialog);
    closedEarly = !ui::IsWindowVisible(dialog);
    for (int id = 1034; id <= 1039; ++id) {
      ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, 0), 0);
      std::vector<bool> shown;
      for (int i = 0; i < kTickCount; ++i) {
        shown.push_back(Shown(dialog, kFirstTick + i));
      }
      shownAfterEachTick.push_back(shown);
    }
    kvn::test::writeFile(gate, "go");
    test::WhenTrue([dialog] { return Enabled(dialog, kProgressOk); },
                   [&, dialog] {
                     status = TextOf(dialog, kStatusText);
                     done = Render(dialog, "progress_leftovers");
                     automation::Click(dialog, kDetailsButton);
                     automation::Click(dialog, kProgressOk);
                   });
  });
  Answer("Items Not Removed", [&](ui::HWND dialog) {
    list = TextOf(dialog, kDetailsList);
    automation::Click(dialog, ui::IDOK);
  });
  ProgressDialogFactory factory(&model_, Removal());
  EXPECT_EQ(RunDialog(kProgressDialog, nullptr, factory), IDM_CLOSE);
  unsetenv("KVN_REMOVE_PROBE_GATE");
  unsetenv("KVN_REMOVE_PROBE_LOG");

  EXPECT_TRUE(okEarly == false);
  EXPECT_FALSE(closedEarly);
  std::vector<std::vector<bool>> expected;
  for (int n = 1; n <= 6; ++n) {
    std::vector<bool> shown(6, false);
    std::fill(shown.begin(), shown.begin() + n, true);
    expected.push_back(shown);
  }
  EXPECT_EQ(shownAfterEachTick, expected);
  EXPECT_EQ(readFile(state_ / "probe.log"), "before\n");
  EXPECT_EQ(status,
            "Some elements could not be removed. You should manually remove items related to the "
            "application.");
  EXPECT_EQ(list, "Folder not removed: \"C:\\App\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App/kvn.exe")));
  EXPECT_TRUE(std::filesystem::exists(OnDrive("App/notes.txt")));
  EXPECT_GT(InkShare(running), 0.05);
  EXPECT_GT(InkShare(done), 0.05);
  EXPECT_EQ(titles_,
            (std::vector<std::string>{"Remove Programs From Your Computer", "Items Not Removed"}));
}

// A removal that fails never ends in "successfully completed": a thread that stops (its log
// taken away) says so and why; a shared file whose deletion could not be deferred is listed.
TEST_F(UninstallerUiDialogsTest, ProgressNeverCallsAFailureASuccess) {
  struct Case {
    std::string name;
    std::string status;
    std::string list;  // "<disabled>": Details stays disabled
  };
  const Case cases[] = {
      {"thread_failed", "The removal stopped before it was complete: Setup.log cannot be opened.",
       "<disabled>"},
      {"deferral_failed",
       "Some elements could not be removed. You should manually remove items related to the "
       "application.",
       "File not removed: \"C:\\W\\busy.dll\"\r\n"},
  };
  for (const Case& c : cases) {
    if (c.name == "thread_failed") {
      WriteLog("[APPDIR]\r\nC:\\App\r\n");
      OpenModel();
      std::filesystem::remove(app_ / "Setup.log");
    } else {
      // A shared file that cannot be deleted now (a folder where the file would be) and whose
      // deletion at the next start cannot be recorded (a folder where the list would be).
      MakeFile("W\\busy.dll\\inside");
      std::filesystem::create_directories(state_ / "pending");
      reg::Key counts;
      ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, counts), 0u);
      counts.setDword("C:\\W\\busy.dll", 1);
      WriteLog("[SHAREDFILES]\r\nC:\\W\\busy.dll\r\n");
      OpenModel();
      Answer("Remove Shared File?", [](ui::HWND dialog) { automation::Click(dialog, 1059); });
    }
    std::string status, list = "<disabled>";
    Answer("Remove Programs From Your Computer", [&](ui::HWND dialog) {
      test::WhenTrue([dialog] { return Enabled(dialog, kProgressOk); },
                     [&, dialog] {
                       status = TextOf(dialog, kStatusText);
                       Render(dialog, "progress_" + c.name);
                       automation::Click(dialog, kDetailsButton);  // refused while disabled
                       automation::Click(dialog, kProgressOk);
                     });
    });
    Answer("Items Not Removed", [&](ui::HWND dialog) {
      list = TextOf(dialog, kDetailsList);
      automation::Click(dialog, ui::IDOK);
    });
    ProgressDialogFactory factory(&model_, Removal());
    EXPECT_EQ(RunDialog(kProgressDialog, nullptr, factory), IDM_CLOSE) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(list, c.list) << c.name;
  }
  reg::Key counts;
  std::uint32_t count = 7;
  ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, counts), 0u);
  EXPECT_EQ(counts.getDword("C:\\W\\busy.dll", count), 0u);  // the count stays, at 0
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(std::filesystem::exists(OnDrive("W/busy.dll/inside")));
}

TEST_F(UninstallerUiDialogsTest, SharedFileQuestionLooksFinished) {
  WriteLog("");
  OpenModel();
  std::string text;
  QImage picture;
  const std::string path = "C:\\Windows\\System\\kvnshared.dll";
  Answer("Remove Shared File?", [&](ui::HWND dialog) {
    text = TextOf(dialog, kMainText);
    picture = Render(dialog, "shared_file");
    automation::Click(dialog, 1061);
  });
  EXPECT_EQ(ui::DialogBoxParam(UninstallerInstance(), ui::MAKEINTRESOURCE(167), nullptr,
                               &SharedFilePrompt, reinterpret_cast<ui::LPARAM>(path.c_str())),
            1061);
  EXPECT_EQ(text,
            "The file kvnshared.dll in the folder C:\\Windows\\System is a shared file that no "
            "other program is registered to use. Do you want to remove it?");
  EXPECT_GT(InkShare(picture), 0.02);
}

}  // namespace
}  // namespace kvn::uninstaller
