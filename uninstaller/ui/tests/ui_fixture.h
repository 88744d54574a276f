#pragma once
// What the uninstaller's window tests share: a drive of their own (drive_fixture.h), an
// application folder with a setup log carrying the interface's texts, the model opened on it,
// modal dialogs answered by title, and rendering to PNG (kept in $KVN_KEEP_PNG when set).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/remove/tests/drive_fixture.h"

namespace kvn::uninstaller::test {

inline const char* const kTexts =
    "[COMMON]\r\n"
    "Application_Name=Korvane\r\n"
    "1001=Korvane Uninstall\r\n"
    "1101=Confirm File Deletion\r\n"
    "1102=Are you sure you want to completely remove '%1' and all of its components?\r\n"
    "1201=Remove Programs From Your Computer\r\n"
    "1202=Uninstaller will remove the software '%1' from your computer. Please wait while each "
    "of the following components is removed...\r\n"
    "1203=Some elements could not be removed. You should manually remove items related to the "
    "application.\r\n"
    "1204=Uninstall successfully completed.\r\n"
    "1302=The file %1 in the folder %2 is a shared file that no other program is registered to "
    "use. Do you want to remove it?\r\n"
    "1400=Items Not Removed\r\n"
    "1401=The following items could not be removed:\r\n"
    "1402=Folder not removed:\r\n"
    "1403=File not removed:\r\n";

class UiFixture : public DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    SetAppFolder(app_.path().string() + "/");
    SetMessageBoxFunction([this](const std::string& text, const std::string& caption, BoxIcon) {
      boxes_.push_back(caption + ": " + text);
    });
    win32ui::automation::SetModalHook([this](win32ui::HWND dialog) {
      const std::string title = win32ui::WindowText(dialog);
      titles_.push_back(title);
      auto answer = answers_.find(title);
      if (answer != answers_.end()) {
        answer->second(dialog);
      } else {
        ADD_FAILURE() << "no answer for dialog \"" << title << "\"";
        win32ui::automation::CloseBox(dialog);
      }
    });
  }
  void TearDown() override {
    win32ui::automation::SetModalHook({});
    SetMainModel(nullptr);
    SetMessageBoxFunction({});
    DriveFixture::TearDown();
  }

  // Writes the setup log: the texts, then `sections`.
  void WriteLog(const std::string& sections) const {
    kvn::test::writeFile(app_ / "Setup.log", std::string(kTexts) + sections);
  }
  void OpenModel() {
    model_.Open(GetAppFolder());
    SetMainModel(&model_);
  }
  // How the dialog titled `title` is answered when it shows.
  void Answer(const std::string& title, std::function<void(win32ui::HWND)> answer) {
    answers_[title] = std::move(answer);
  }

  // Renders the window to <state>/<name>.png and answers the picture.
  QImage Render(win32ui::HWND window, const std::string& name) const {
    const auto png = state_ / (name + ".png");
    EXPECT_TRUE(win32ui::automation::RenderToPng(window, png.string()));
    if (const char* keep = std::getenv("KVN_KEEP_PNG"); keep != nullptr) {
      std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return QImage(QString::fromStdString(png.string()));
  }

  kvn::test::TempDir app_{"kvn-app"};
  AppModel model_;
  std::vector<std::string> boxes_;
  std::vector<std::string> titles_;
  std::map<std::string, std::function<void(win32ui::HWND)>> answers_;
};

// Runs `then` on the GUI thread once `condition` holds, checking every 10 ms; gives up (and
// fails the test) after a minute, so a broken run never hangs.
inline void WhenTrue(std::function<bool()> condition, std::function<void()> then, int left = 6000) {
  if (condition()) {
    then();
    return;
  }
  if (left == 0) {
    ADD_FAILURE() << "condition never held";
    then();
    return;
  }
  QTimer::singleShot(10, [condition = std::move(condition), then = std::move(then), left] {
    WhenTrue(condition, then, left - 1);
  });
}

}  // namespace kvn::uninstaller::test
