// The removal thread driving real windows: a progress dialog with its bar on the GUI thread,
// the shared-file question shown from the removal thread and answered by a click, and the
// commands arriving in order.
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
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/remove/removal_messages.h"
#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/tests/drive_fixture.h"
#include "uninstaller/ui/window_progress_target.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;
namespace reg = kvn::registry;
using namespace std::chrono_literals;

constexpr int kBar = 1062;

std::vector<int>& Commands() {
  static std::vector<int> commands;
  return commands;
}

// A stand-in progress dialog: records its commands and ends the loop on IDM_DONE.
ui::INT_PTR RecordingDialog(ui::HWND, ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    Commands().push_back(id == IDM_SETSTEP ? id * 10 + ui::HIWORD(wParam) : id);
    if (id == IDM_DONE) {
      ui::PostQuitMessage(0);
    }
    return ui::TRUE;
  }
  return ui::FALSE;
}

ui::DialogTemplate ProgressTemplate() {
  ui::DialogTemplate dialog;
  dialog.title = "Progress";
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_VISIBLE;
  dialog.cx = 320;
  dialog.cy = 60;
  dialog.items = {{kBar, "msctls_progress32", "", ui::WS_BORDER, 0, 10, 10, 300, 12}};
  return dialog;
}

class UninstallerWindowProgressTest : public test::DriveFixture {};

TEST_F(UninstallerWindowProgressTest, RemovalDrivesTheDialogAndAsksThroughDialog167) {
  kvn::test::TempDir app("kvn-app");
  const std::string files[] = {"C:\\Windows\\System\\a1.dll", "C:\\Windows\\System\\a2.dll",
                               "C:\\Windows\\System\\b1.dll"};
  reg::Key counts;
  ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, counts), 0u);
  for (const auto& file : files) {
    counts.setDword(file, 1);
    MakeFile(file.substr(3));
  }
  kvn::test::writeFile(
      app / "Setup.log",
      "[COMMON]\r\nApplication_Name=Korvane\r\n"
      "1302=The file %1 in the folder %2 is shared and no other program is "
      "registered to use it. Remove it?\r\n"
      "[SHAREDFILES]\r\nC:\\Windows\\System\\a1.dll\r\nC:\\Windows\\System\\a2.dll\r\n"
      "[STDFILES]\r\nC:\\Windows\\System\\b1.dll\r\n");
  SetAppFolder(app.path().string() + "/");
  AppModel model;
  model.Open(app.path().string());
  SetMainModel(&model);

  static ui::ResourceModule resources;
  resources.name = "uninstaller test";
  resources.dialogs[kSharedFileDialog] = SharedFileDialogTemplate();
  const ui::DialogTemplate progressTemplate = ProgressTemplate();
  ui::HWND dialog =
      ui::CreateDialogIndirectParam(&resources, progressTemplate, nullptr, &RecordingDialog, 0);
  ASSERT_NE(dialog, nullptr);

  const char* shots = std::getenv("KVN_SCREENSHOT_DIR");
  const std::string png = (shots ? std::filesystem::path(shots) : app.path()) / "shared_file.png";
  std::vector<std::string> prompts;
  ui::automation::SetModalHook([&](ui::HWND prompt) {
    prompts.push_back(ui::WindowText(ui::GetDlgItem(prompt, kSharedFileText)));
    ui::automation::RenderToPng(prompt, png);
    ui::automation::Click(prompt, kSharedFileYesToAll);
  });

  WindowProgressTarget target(dialog, ui::GetDlgItem(dialog, kBar), &resources);
  RemoveThread::Options options;
  options.programFile = "/bin/true";
  options.pause = [](std::chrono::milliseconds) {};
  RemoveThread removal(&target, &model, options);
  removal.Start();
  ui::MSG msg;
  while (ui::GetMessage(&msg, nullptr, 0, 0) > 0) {
    ui::TranslateMessage(&msg);
    ui::DispatchMessage(&msg);
  }
  ASSERT_TRUE(removal.WaitForEnd(60s));
  ui::automation::SetModalHook({});

  EXPECT_EQ(Commands(), (std::vector<int>{IDM_SETSTEP * 10 + 1, IDM_TICK_SHARED, IDM_TICK_STANDARD,
                                          IDM_TICK_FILES, IDM_TICK_FOLDERS, IDM_TICK_DIRS,
                                          IDM_TICK_REGISTRY, IDM_DONE}));
  EXPECT_EQ(prompts, std::vector<std::string>{
                         "The file a1.dll in the folder C:\\Windows\\System is shared and no "
                         "other program is registered to use it. Remove it?"});
  EXPECT_EQ(ui::SendDlgItemMessage(dialog, kBar, ui::PBM_GETPOS, 0, 0), 3);
  for (const auto& file : files) {
    EXPECT_FALSE(std::filesystem::exists(OnDrive(file.substr(3)))) << file;
  }
  EXPECT_TRUE(std::filesystem::exists(png));
  ui::DestroyWindow(dialog);
  SetMainModel(nullptr);
}

}  // namespace
}  // namespace kvn::uninstaller
