// The uninstaller program itself as stage 2, answered by a UI script: "No" at the
// confirmation ends the run with 0 and leaves everything in place, the program run first
// included.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"
#include "uninstaller/remove/tests/drive_fixture.h"
#include "uninstaller/ui/tests/ui_fixture.h"

namespace kvn::uninstaller {
namespace {

using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::writeFile;

class UninstallerUiProgramTest : public test::DriveFixture {};

TEST_F(UninstallerUiProgramTest, NoAtConfirmationEndsTheProgramWithNothingRemoved) {
  kvn::test::TempDir app("kvn-app");
  MakeFile("Program Files\\Korvane\\kvn.exe");
  writeFile(app / "Setup.log", std::string(test::kTexts) +
                                   "[RUNAPPS]\r\nBeforeUninstall=" KVN_REMOVE_PROBE
                                   ",before,,1,,0,\r\n"
                                   "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n"
                                   "[APPDIR]\r\nC:\\Program Files\\Korvane\r\n");
  const auto png = state_ / "confirm.png";
  writeFile(state_ / "script", "dialog\tConfirm File Deletion\tpng\t" + png.string() +
                                   "\ndialog\tConfirm File Deletion\tclick\t1060\n");
  // Stage 2 runs from a copy of the program, as stage 1 leaves it.
  const auto copy = state_ / "Del7F3.tmp";
  std::filesystem::copy_file(kvn::test::programFolder() / "uninstaller", copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);

  setenv("KORVANE_UI_SCRIPT", (state_ / "script").c_str(), 1);
  setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
  kvn::system::Process stage2;
  const auto started = kvn::system::startProcess(
      std::vector<std::string>{copy.string(), "x", "/opt/korvane/uninstaller",
                               app.path().string() + "/ "},
      {}, stage2);
  unsetenv("KORVANE_UI_SCRIPT");
  unsetenv("KVN_REMOVE_PROBE_LOG");
  ASSERT_EQ(started, 0u);
  if (stage2.wait(120s) != 0u) {
    stage2.terminate(1);  // a dialog the script did not answer: do not leave it waiting
    FAIL() << "the program did not end";
  }

  EXPECT_EQ(stage2.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
  EXPECT_FALSE(std::filesystem::exists(state_ / "probe.log"));
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  EXPECT_NE(readFile(state_ / "pending").find(copy.string()), std::string::npos);
}

}  // namespace
}  // namespace kvn::uninstaller
