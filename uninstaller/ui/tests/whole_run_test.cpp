// The whole of stage 2 in this process, on a setup log fixture with real files and a real
// registry store: the hub opens the confirmation, the removal asks about a shared file, the
// details list shows what was left, and the loop ends with exit code 0.
#include <gtest/gtest.h>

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
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/log/file.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/stages/stages.h"
#include "uninstaller/ui/main_window.h"
#include "uninstaller/ui/resources.h"
#include "uninstaller/ui/stage_two_interface.h"
#include "uninstaller/ui/tests/ui_fixture.h"
#include "uninstaller/ui/window.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;
namespace reg = kvn::registry;
namespace automation = kvn::win32ui::automation;
using kvn::test::readFile;

class UninstallerUiWholeRunTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    folder_ = std::filesystem::current_path();
    copy_ = state_ / "Del1A2B.tmp";
    kvn::test::writeFile(copy_, "copy");
  }
  void TearDown() override {
    std::filesystem::current_path(folder_);  // stage 2 enters its copy's folder
    UiFixture::TearDown();
  }
  // Stage 2 as stage 1 starts it: copy, a handle that is no number, program, folder + blank.
  int RunStageTwo() {
    const std::vector<std::string> arguments = {copy_.string(), "x", "/opt/korvane/uninstaller",
                                                app_.path().string() + "/ "};
    return RunSecondStage(arguments, [] {
      RemoveThread::Options options;
      options.programFile = (kvn::test::programFolder() / "uninstaller").string();
      options.pause = [](std::chrono::milliseconds) {};
      return BuildStageTwoInterface(options);
    });
  }

  std::filesystem::path folder_;
  std::filesystem::path copy_;
};

TEST_F(UninstallerUiWholeRunTest, ConfirmsRemovesAsksAndListsWhatIsLeft) {
  reg::Key counts;
  ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, counts), 0u);
  counts.setDword("C:\\Windows\\System\\kvnshared.dll", 1);
  reg::Key settings;
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", settings), 0u);
  MakeFile("Windows\\System\\kvnshared.dll");
  MakeFile("Program Files\\Korvane\\kvn.exe");
  MakeFile("Program Files\\Korvane\\Skins\\Default\\kvn_colors.cfg");
  MakeFile("Program Files\\Korvane\\playlist.cfg");  // written by the player, not in the log
  WriteLog(
      "[SHAREDFILES]\r\nC:\\Windows\\System\\kvnshared.dll\r\n"
      "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n"
      "C:\\Program Files\\Korvane\\Skins\\Default\\kvn_colors.cfg\r\n"
      "[APPFOLDERS]\r\nC:\\Program Files\\Korvane\\Skins\\Default\r\n"
      "C:\\Program Files\\Korvane\\Skins\r\n"
      "[APPDIR]\r\nC:\\Program Files\\Korvane\r\n"
      "[REGENTRY]\r\nHKCU,Software\\Korvane\\Settings\r\n");

  std::string question, list, status;
  Answer("Confirm File Deletion", [](ui::HWND dialog) { automation::Click(dialog, kYesButton); });
  Answer("Remove Shared File?", [&](ui::HWND dialog) {
    char text[1024] = {};
    ui::GetDlgItemText(dialog, 1009, text, sizeof text);
    question = text;
    automation::Click(dialog, 1059);
  });
  Answer("Remove Programs From Your Computer", [&](ui::HWND dialog) {
    test::WhenTrue(
        [dialog] { return ui::IsWindowEnabled(ui::GetDlgItem(dialog, kProgressOk)) != 0; },
        [&, dialog] {
          char text[1024] = {};
          ui::GetDlgItemText(dialog, kStatusText, text, sizeof text);
          status = text;
          automation::Click(dialog, kDetailsButton);
          automation::Click(dialog, kProgressOk);
        });
  });
  Answer("Items Not Removed", [&](ui::HWND dialog) {
    char text[4096] = {};
    ui::GetDlgItemText(dialog, kDetailsList, text, sizeof text);
    list = text;
    Render(dialog, "whole_run_details");
    automation::Click(dialog, ui::IDOK);
  });

  EXPECT_EQ(RunStageTwo(), 0);

  EXPECT_EQ(titles_,
            (std::vector<std::string>{"Confirm File Deletion", "Remove Programs From Your Computer",
                                      "Remove Shared File?", "Items Not Removed"}));
  EXPECT_EQ(question,
            "The file kvnshared.dll in the folder C:\\Windows\\System is a shared file that no "
            "other program is registered to use. Do you want to remove it?");
  EXPECT_FALSE(std::filesystem::exists(OnDrive("Windows/System/kvnshared.dll")));
  std::uint32_t count = 0;
  EXPECT_NE(counts.getDword("C:\\Windows\\System\\kvnshared.dll", count), 0u);
  EXPECT_FALSE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
  EXPECT_FALSE(std::filesystem::exists(OnDrive("Program Files/Korvane/Skins")));
  EXPECT_TRUE(std::filesystem::exists(OnDrive("Program Files/Korvane/playlist.cfg")));
  reg::Key gone;
  EXPECT_NE(reg::openKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", gone), 0u);
  EXPECT_EQ(status,
            "Some elements could not be removed. You should manually remove items related to the "
            "application.");
  EXPECT_EQ(list, "Folder not removed: \"C:\\Program Files\\Korvane\"\r\n");
  EXPECT_TRUE(boxes_.empty());
  // The copy is left for deletion at the next start; the main window's model is gone.
  EXPECT_NE(readFile(state_ / "pending").find(std::filesystem::absolute(copy_).string()),
            std::string::npos);
  EXPECT_EQ(GetMainModel(), nullptr);
}

TEST_F(UninstallerUiWholeRunTest, NoAtConfirmationRemovesNothing) {
  MakeFile("Program Files\\Korvane\\kvn.exe");
  WriteLog(
      "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n[APPDIR]\r\nC:\\Program "
      "Files\\Korvane\r\n");
  Answer("Confirm File Deletion", [](ui::HWND dialog) { automation::Click(dialog, kNoButton); });
  EXPECT_EQ(RunStageTwo(), 0);
  EXPECT_EQ(titles_, std::vector<std::string>{"Confirm File Deletion"});
  EXPECT_TRUE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
}

TEST_F(UninstallerUiWholeRunTest, MissingLogEndsTheRunAfterItsOwnBox) {
  EXPECT_EQ(RunStageTwo(), -1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: Can't open log file"});
  EXPECT_TRUE(titles_.empty());
  EXPECT_NE(readFile(state_ / "pending").find(std::filesystem::absolute(copy_).string()),
            std::string::npos);
}

// A log that cannot be used ends stage 2 after its one box, before any question: one that holds
// no section (empty, random bytes), and one that another uninstaller is working on.
TEST_F(UninstallerUiWholeRunTest, UnusableLogEndsTheRunBeforeAnyQuestion) {
  MakeFile("Program Files\\Korvane\\kvn.exe");
  const std::string appFiles = "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n";
  struct Case {
    std::string log;
    bool held;  // another holds the log's lock
    std::string box;
  };
  const Case cases[] = {
      {"", false, kUnreadableLogText},
      {std::string("\x8f\x01\xfe\r\n\x07[\x9c\0\xff\r\n", 11), false, kUnreadableLogText},
      {std::string(test::kTexts) + appFiles, true, kLogInUseText},
  };
  for (const Case& c : cases) {
    kvn::test::writeFile(app_ / "Setup.log", c.log);
    File other;
    ASSERT_TRUE(other.Open(app_.path().string(), "Setup.log", 0));
    ASSERT_TRUE(!c.held || other.TryLock());
    boxes_.clear();
    EXPECT_EQ(RunStageTwo(), -1);
    EXPECT_EQ(boxes_, std::vector<std::string>{std::string("Error: ") + c.box});
    EXPECT_TRUE(titles_.empty());
  }
  EXPECT_TRUE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
}

// The hub's menu: File, Exit closes it and ends the loop with 0; the Edit items are greyed.
TEST_F(UninstallerUiWholeRunTest, MenuExitClosesTheHub) {
  WriteLog("");
  const ui::HINSTANCE instance = UninstallerInstance();
  WindowClass windowClass(0, kApplicationName, nullptr, nullptr, instance, nullptr, nullptr);
  windowClass.Register();
  {
    MainWindow main;
    EXPECT_EQ(GetMainModel(), main.model.get());
    EXPECT_EQ(main.model->title, "Korvane");
    ASSERT_TRUE(main.Create(0, kApplicationName, "Korvane Uninstall", 0, 0, 200, 46,
                            ui::LoadMenu(instance, ui::MAKEINTRESOURCE(kMainMenu)), instance));
    EXPECT_FALSE(automation::ChooseMenuItem(main.window, IDM_UNDO));
    EXPECT_FALSE(automation::ChooseMenuItem(main.window, IDM_DELETE));
    if (!automation::ChooseMenuItem(main.window, IDM_EXIT)) {
      ui::SendMessage(main.window, ui::WM_COMMAND, IDM_EXIT, 0);  // (a hidden window's menu)
    }
    ui::MSG message;
    for (int i = 0; i < 100 && ui::GetMessage(&message, nullptr, 0, 0) == ui::TRUE; ++i) {
      ui::DispatchMessage(&message);
    }
    EXPECT_EQ(message.message, ui::WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(main.window, nullptr);
    EXPECT_TRUE(titles_.empty());
  }
  EXPECT_EQ(GetMainModel(), nullptr);
  ui::UnregisterClass(kApplicationName, instance);
}

// The pictures at the sizes the dialogs were laid out for.
TEST_F(UninstallerUiWholeRunTest, ResourcesHoldTheirPictures) {
  const ui::HINSTANCE instance = UninstallerInstance();
  const QImage icon = ui::ImageOfIcon(ui::LoadIcon(instance, ui::MAKEINTRESOURCE(kProgramIcon)));
  const QImage side =
      ui::ImageOfBitmap(ui::LoadBitmap(instance, ui::MAKEINTRESOURCE(kSidePicture)));
  const QImage tick =
      ui::ImageOfBitmap(ui::LoadBitmap(instance, ui::MAKEINTRESOURCE(kTickPicture)));
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(side.size(), QSize(120, 260));
  EXPECT_EQ(tick.size(), QSize(10, 10));
  EXPECT_EQ(side.pixel(2, 2), qRgb(0, 128, 128));  // teal ground
  for (int id : {kProgressDialog, kConfirmDialog, 167, kDetailsDialog}) {
    const ui::DialogTemplate* dialog = ui::FindDialogTemplate(instance, ui::MAKEINTRESOURCE(id));
    ASSERT_NE(dialog, nullptr) << id;
    EXPECT_EQ(dialog->fontFace, "SimSun");
  }
  if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
    icon.scaled(128, 128).save(QString::fromStdString(std::string(keep) + "/icon.png"));
  }
}

}  // namespace
}  // namespace kvn::uninstaller
