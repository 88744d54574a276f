// The uninstaller program itself as stage 2, answered by a UI script: "No" at the
// confirmation ends the run with 0 and leaves everything in place, the program run first
// included; two runs on one log, and a run killed half-way then started again, take every
// shared-file reference exactly once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/system/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"
#include "uninstaller/log/file.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/tests/removal_fixture.h"
#include "uninstaller/ui/tests/ui_fixture.h"

namespace kvn::uninstaller {
namespace {

using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::writeFile;
using test::Count;
using test::SetCount;

class UninstallerUiProgramTest : public test::DriveFixture {
 protected:
  // Starts stage 2 of a fresh copy of the program, as stage 1 leaves it, on the application
  // folder, answered by `script`.
  kvn::system::Process StartStageTwo(const std::string& name, const std::string& script) {
    const auto copy = state_ / (name + ".tmp");
    std::filesystem::copy_file(kvn::test::programFolder() / "uninstaller", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    writeFile(state_ / (name + ".script"), script);
    setenv("KORVANE_UI_SCRIPT", (state_ / (name + ".script")).c_str(), 1);
    setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
    kvn::system::Process stage2;
    const auto started = kvn::system::startProcess(
        std::vector<std::string>{copy.string(), "x", "/opt/korvane/uninstaller",
                                 app_.path().string() + "/ "},
        {}, stage2);
    unsetenv("KORVANE_UI_SCRIPT");
    unsetenv("KVN_REMOVE_PROBE_LOG");
    EXPECT_EQ(started, 0u);
    return stage2;
  }
  // Waits for the end of a stage 2 and answers its exit code (-2 when it did not end).
  static int EndOf(const kvn::system::Process& stage2) {
    if (stage2.wait(120s) != 0u) {
      stage2.terminate(1);  // a dialog the script did not answer: do not leave it waiting
      ADD_FAILURE() << "the program did not end";
      return -2;
    }
    return *stage2.exitCode();
  }
  // Polls (every 10 ms, at most a minute) until the condition holds.
  static bool Eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 6000; ++i) {
      if (condition()) {
        return true;
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // An installation with three shared files: one used by two more installations, one by this
  // one only (its question is asked), and a standard file used by one other installation.
  void Install(const std::string& runFirst = "") {
    MakeFile("Windows\\System\\a.dll");
    MakeFile("Windows\\System\\b.dll");
    MakeFile("Windows\\System\\std.dll");
    MakeFile("Program Files\\Korvane\\kvn.exe");
    SetCount("C:\\Windows\\System\\a.dll", 3);
    SetCount("C:\\Windows\\System\\b.dll", 1);
    SetCount("C:\\Windows\\System\\std.dll", 2);
    writeFile(app_ / "Setup.log", std::string(test::kTexts) + runFirst +
                                      "[SHAREDFILES]\r\nC:\\Windows\\System\\a.dll\r\n"
                                      "C:\\Windows\\System\\b.dll\r\n"
                                      "[STDFILES]\r\nC:\\Windows\\System\\std.dll\r\n"
                                      "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n");
  }
  // Each count taken once: a.dll 3 -> 2, b.dll removed with its count, std.dll 2 -> 1.
  void ExpectEachReferenceTakenOnce() const {
    EXPECT_EQ(Count("C:\\Windows\\System\\a.dll"), 2);
    EXPECT_EQ(Count("C:\\Windows\\System\\b.dll"), -1);
    EXPECT_EQ(Count("C:\\Windows\\System\\std.dll"), 1);
    EXPECT_TRUE(std::filesystem::exists(OnDrive("Windows/System/a.dll")));
    EXPECT_FALSE(std::filesystem::exists(OnDrive("Windows/System/b.dll")));
    EXPECT_TRUE(std::filesystem::exists(OnDrive("Windows/System/std.dll")));
    EXPECT_FALSE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
    for (const auto& entry : std::filesystem::directory_iterator(state_.path())) {
      EXPECT_EQ(entry.path().filename().string().rfind("removal-journal-", 0), std::string::npos)
          << "the journal stays after a complete run";
    }
  }

  kvn::test::TempDir app_{"kvn-app"};
};

// The script of a whole run: Yes, Yes to the shared file, OK at the end.
const std::string kWholeRun =
    "dialog\tConfirm File Deletion\tclick\t1059\n"
    "dialog\tRemove Shared File?\tclick\t1059\n"
    "dialog\tRemove Programs From Your Computer\twait\t1047\n"
    "dialog\tRemove Programs From Your Computer\tclick\t1047\n";

TEST_F(UninstallerUiProgramTest, NoAtConfirmationEndsTheProgramWithNothingRemoved) {
  MakeFile("Program Files\\Korvane\\kvn.exe");
  writeFile(app_ / "Setup.log", std::string(test::kTexts) +
                                    "[RUNAPPS]\r\nBeforeUninstall=" KVN_REMOVE_PROBE
                                    ",before,,1,,0,\r\n"
                                    "[APPFILES]\r\nC:\\Program Files\\Korvane\\kvn.exe\r\n"
                                    "[APPDIR]\r\nC:\\Program Files\\Korvane\r\n");
  const auto png = state_ / "confirm.png";
  kvn::system::Process stage2 =
      StartStageTwo("Del7F3", "dialog\tConfirm File Deletion\tpng\t" + png.string() +
                                  "\ndialog\tConfirm File Deletion\tclick\t1060\n");
  EXPECT_EQ(EndOf(stage2), 0);
  EXPECT_TRUE(std::filesystem::exists(OnDrive("Program Files/Korvane/kvn.exe")));
  EXPECT_FALSE(std::filesystem::exists(state_ / "probe.log"));
  EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());
  EXPECT_NE(readFile(state_ / "pending").find((state_ / "Del7F3.tmp").string()), std::string::npos);
}

// A second stage 2 on a log that a first one is working on is refused with its box and ends
// with -1 before it asks or removes anything; the first one goes on to its end.
TEST_F(UninstallerUiProgramTest, SecondRunOnOneLogIsRefused) {
  const auto gate = state_ / "gate";
  setenv("KVN_REMOVE_PROBE_GATE", gate.c_str(), 1);  // holds the first at its program run first
  Install("[RUNAPPS]\r\nBeforeUninstall=" KVN_REMOVE_PROBE ",before,,1,,0,\r\n");
  kvn::system::Process first = StartStageTwo("Del1", kWholeRun);
  // The first run waits at its program run first, which comes after it took the log. (Trying
  // the log's lock from here instead could make the first run find it taken.)
  const auto waiting = state_ / "gate.waiting";
  if (!Eventually([&] { return std::filesystem::exists(waiting); })) {
    first.terminate(1);  // whatever it waits for, it must not outlive the test
    first.wait(120s);
    FAIL() << "the first run never reached its program run first";
  }
  {
    File log;
    ASSERT_TRUE(log.Open(app_.path().string(), "Setup.log", 0));
    EXPECT_FALSE(log.TryLock()) << "the first run does not hold the log";
  }
  kvn::system::Process second = StartStageTwo("Del2", "message-box\tok\n" + kWholeRun);
  EXPECT_EQ(EndOf(second), 255);                      // -1
  EXPECT_EQ(Count("C:\\Windows\\System\\a.dll"), 3);  // nothing taken by the second
  writeFile(gate, "go");
  EXPECT_EQ(EndOf(first), 0);
  unsetenv("KVN_REMOVE_PROBE_GATE");
  EXPECT_EQ(readFile(state_ / "probe.log"), "before\n");  // (the real child logs nothing)
  ExpectEachReferenceTakenOnce();
}

// A run killed while it asks about a shared file (after it has taken the counts of the files
// before) and started again takes every reference once.
TEST_F(UninstallerUiProgramTest, RunKilledHalfWayThenRunAgainTakesEachReferenceOnce) {
  Install();
  kvn::system::Process first =
      StartStageTwo("Del1", "dialog\tConfirm File Deletion\tclick\t1059\n");
  const bool asking = Eventually([] { return Count("C:\\Windows\\System\\b.dll") == 0; });
  EXPECT_EQ(first.terminate(9), 0u);
  first.wait(120s);
  ASSERT_TRUE(asking) << "the first run never took b.dll's reference";
  EXPECT_EQ(Count("C:\\Windows\\System\\a.dll"), 2);
  EXPECT_EQ(Count("C:\\Windows\\System\\std.dll"), 2);  // not reached

  kvn::system::Process again = StartStageTwo("Del2", kWholeRun);
  EXPECT_EQ(EndOf(again), 0);
  ExpectEachReferenceTakenOnce();
}

}  // namespace
}  // namespace kvn::uninstaller
