// The removal sequence on its own thread, against real files, a real registry store and a
// stand-in program: the order of its reports, the shared-file question, the leftover list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/remove/tests/removal_fixture.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;
using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::writeFile;
using test::Count;
using test::Events;
using test::RecordingTarget;
using test::SetCount;

class UninstallerRemoveThreadTest : public test::RemovalFixture {};

TEST_F(UninstallerRemoveThreadTest, WholeRunInOrderWithItsLeftovers) {
  SetCount("C:\\W\\s3.dll", 3);
  SetCount("C:\\W\\s1.dll", 1);
  MakeFile("W\\s3.dll");
  MakeFile("W\\s1.dll");
  MakeFile("W\\std.dll");
  MakeFile("App\\a.txt");
  MakeFile("App\\ro.txt");
  ::chmod(OnDrive("App/ro.txt").c_str(), 0444);
  std::filesystem::create_directories(OnDrive("App/Sub"));  // a folder named as a file
  MakeFile("App\\Full\\kept.txt");
  std::filesystem::create_directories(OnDrive("App/Empty"));
  reg::Key settings, app;
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", settings), 0u);
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Software\\Korvane", app), 0u);
  app.setString("Version", "1.0");

  RecordingTarget target({kSharedFileYes});
  const Events events = Run(
      "[RUNAPPS]\r\nBeforeUninstall=" KVN_REMOVE_PROBE
      ",before,,1,,0,\r\n"
      "[SHAREDFILES]\r\nC:\\W\\s3.dll\r\nC:\\W\\s1.dll\r\n"
      "[STDFILES]\r\nC:\\W\\std.dll\r\n"
      "[APPFILES]\r\nC:\\App\\a.txt\r\nC:\\App\\missing.txt\r\nC:\\App\\ro.txt\r\nC:\\App\\Sub\r\n"
      "[APPFOLDERS]\r\nC:\\App\\Full\r\nC:\\App\\Empty\r\n"
      "[APPDIR]\r\nC:\\App\r\n"
      "[REGENTRY]\r\nHKCU,Software\\Korvane\\Settings\r\nHKLM,Software\r\n"
      "[REGVALUES]\r\nHKCU,Software\\Korvane,Version\r\n",
      target);

  const Events expected = {"range 0 12",  "send 1033 1",  // 2+1+4+2+1+2 lines
                           "step",        "ask C:\\W\\s1.dll",
                           "step",        "wait 200",
                           "send 1034 0",  // shared files
                           "step",        "wait 200",
                           "send 1035 0",  // standard files
                           "step",        "step",
                           "step",        "step",
                           "wait 200",    "send 1036 0",  // application files
                           "step",        "step",
                           "wait 200",    "send 1037 0",  // folders
                           "step",        "wait 200",
                           "send 1038 0",  // directories
                           "wait 200",    "step",
                           "wait 200",    "step",  // registry keys
                           "wait 200",    "step",  // registry values
                           "wait 200",    "send 1039 0",
                           "pos 12",      "post 1040"};
  EXPECT_EQ(events, expected);

  // The program run first, then the unregister child with the application folder.
  EXPECT_EQ(readFile(state_ / "probe.log"), "before\n" + app_.path().string() + "/\n");
  EXPECT_EQ(
      model_.leftovers,
      (std::vector<std::string>{
          "File not removed: \"C:\\App\\Sub\"", "Folder not removed: \"C:\\App\\Full\"",
          "Folder not removed: \"C:\\App\"", "Registry entry not removed: \"HKLM,Software\""}));
  EXPECT_TRUE(std::filesystem::exists(OnDrive("W/s3.dll")));  // still used elsewhere
  EXPECT_EQ(Count("C:\\W\\s3.dll"), 2);
  EXPECT_FALSE(std::filesystem::exists(OnDrive("W/s1.dll")));  // count 0 and "Yes"
  EXPECT_EQ(Count("C:\\W\\s1.dll"), -1);
  EXPECT_FALSE(std::filesystem::exists(OnDrive("W/std.dll")));  // no count: deleted unasked
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App/a.txt")));
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App/ro.txt")));
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App/Empty")));
  EXPECT_TRUE(std::filesystem::exists(OnDrive("App/Full/kept.txt")));
  reg::Key probe;
  EXPECT_EQ(reg::openKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", probe), 2u);
  EXPECT_EQ(reg::openKey(reg::Root::LocalMachine, "Software", probe), 0u);  // refused
  std::string text;
  EXPECT_EQ(app.getString("Version", text), 2u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UninstallerRemoveThreadTest, SharedFileAnswers) {
  struct Case {
    std::vector<int> answers;
    std::size_t questions;
    bool removed[3];
  };
  const Case cases[] = {
      {{kSharedFileYesToAll}, 1, {true, true, true}},  // no more questions, in both passes
      {{kSharedFileNoToAll}, 1, {false, false, false}},
      {{kSharedFileNo, kSharedFileYes, kSharedFileNo}, 3, {false, true, false}},
      // a question that could not be shown counts as No for its file, whatever came before
      {{kSharedFileYes, 0, 4711}, 3, {true, false, false}},
  };
  const std::string files[] = {"C:\\W\\a1.dll", "C:\\W\\a2.dll", "C:\\W\\b1.dll"};
  for (const auto& c : cases) {
    for (const auto& file : files) {
      SetCount(file, 1);
      MakeFile(file.substr(3));
    }
    RecordingTarget target(c.answers);
    Run("[SHAREDFILES]\r\nC:\\W\\a1.dll\r\nC:\\W\\a2.dll\r\n"
        "[STDFILES]\r\nC:\\W\\b1.dll\r\n",
        target);
    EXPECT_EQ(target.Questions(), c.questions);
    for (int i = 0; i < 3; ++i) {
      const bool removed = !std::filesystem::exists(OnDrive(files[i].substr(3)));
      EXPECT_EQ(removed, c.removed[i]) << files[i];
      EXPECT_EQ(Count(files[i]), c.removed[i] ? -1 : 0) << files[i];  // a kept file keeps 0
    }
  }
}

TEST_F(UninstallerRemoveThreadTest, MissingSharedFileAtZeroIsLeftAloneWithItsCount) {
  SetCount("C:\\W\\gone.dll", 1);
  RecordingTarget target({kSharedFileYes});
  const Events events = Run("[SHAREDFILES]\r\nC:\\W\\gone.dll\r\n", target);
  EXPECT_EQ(events[2], "step");  // no question
  EXPECT_EQ(Count("C:\\W\\gone.dll"), 0);
}

TEST_F(UninstallerRemoveThreadTest, EmptyLogStillTicksEveryPassAndStartsTheChild) {
  RecordingTarget target;
  const Events events = Run("", target);
  const Events expected = {"range 0 0", "send 1033 1", "wait 200", "send 1034 0",
                           "wait 200",  "send 1035 0", "wait 200", "send 1036 0",
                           "wait 200",  "send 1037 0", "wait 200", "send 1038 0",
                           "wait 200",  "send 1039 0", "pos 0",    "post 1040"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(readFile(state_ / "probe.log"), app_.path().string() + "/\n");  // the child ran
}

TEST_F(UninstallerRemoveThreadTest, ChildThatCannotStartIsReportedAndTheRunGoesOn) {
  MakeFile("App\\a.txt");
  RecordingTarget target;
  const Events events =
      Run("[APPFILES]\r\nC:\\App\\a.txt\r\n", target, (state_ / "no-such-program").string());
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: Cannot unregister DLL"});
  EXPECT_EQ(events.back(), "post 1040");
  EXPECT_FALSE(std::filesystem::exists(OnDrive("App/a.txt")));
}

// A log that has vanished, or that was replaced by bytes that are no log, ends the thread
// before it reports anything or removes anything; it says why.
TEST_F(UninstallerRemoveThreadTest, LogThatCannotBeReadStopsTheRunAndSaysWhy) {
  struct Case {
    std::string replacement;  // "<none>": the log is deleted
    std::string reason;
  };
  const Case cases[] = {{"<none>", "Setup.log cannot be opened"},
                        {"", "Setup.log cannot be read"},
                        {std::string("\x8f\x01\xfe\r\n\x07[\x9c", 8), "Setup.log cannot be read"}};
  for (const auto& c : cases) {
    MakeFile("App\\a.txt");
    writeFile(app_ / "Setup.log", "[APPFILES]\r\nC:\\App\\a.txt\r\n");
    model_.Open(app_.path().string());
    if (c.replacement == "<none>") {
      std::filesystem::remove(app_ / "Setup.log");
    } else {
      writeFile(app_ / "Setup.log", c.replacement);
    }
    RecordingTarget target;
    RemoveThread::Options options;
    options.programFile = KVN_REMOVE_PROBE;
    options.pause = [](std::chrono::milliseconds) {};
    RemoveThread removal(&target, &model_, options);
    EXPECT_FALSE(removal.Completed());
    EXPECT_EQ(removal.FailureReason(), "");
    removal.Start();
    EXPECT_TRUE(removal.WaitForEnd(60s));
    EXPECT_TRUE(target.events.empty());
    EXPECT_FALSE(removal.Completed());
    EXPECT_EQ(removal.FailureReason(), c.reason);
    EXPECT_TRUE(std::filesystem::exists(OnDrive("App/a.txt")));
  }
}

}  // namespace
}  // namespace kvn::uninstaller
