// The removal sequence on its own thread, against real files, a real registry store and a
// stand-in program: the order of its reports, the shared-file question, the leftover list.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/remove/progress_target.h"
#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/tests/drive_fixture.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;
using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::writeFile;
using Events = std::vector<std::string>;

// Records every report, in order, and answers the shared-file questions from a script.
class RecordingTarget : public ProgressTarget {
 public:
  explicit RecordingTarget(std::vector<int> answers = {}) : answers_(std::move(answers)) {}
  void SetBarRange(int low, int high) override {
    Add("range " + std::to_string(low) + " " + std::to_string(high));
  }
  void StepBar() override { Add("step"); }
  void SetBarPosition(int position) override { Add("pos " + std::to_string(position)); }
  void SendCommand(int id, int high) override {
    Add("send " + std::to_string(id) + " " + std::to_string(high));
  }
  void PostCommand(int id) override { Add("post " + std::to_string(id)); }
  int AskSharedFile(const std::string& path) override {
    Add("ask " + path);
    std::lock_guard lock(mutex_);
    return asked_ < answers_.size() ? answers_[asked_++] : 0;
  }
  void Add(const std::string& event) {
    std::lock_guard lock(mutex_);
    events.push_back(event);
  }
  Events events;

 private:
  std::mutex mutex_;
  std::vector<int> answers_;
  std::size_t asked_ = 0;
};

class UninstallerRemoveThreadTest : public test::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
    SetAppFolder(app_.path().string() + "/");
    SetMessageBoxFunction([this](const std::string& text, const std::string& caption, BoxIcon) {
      boxes_.push_back(caption + ": " + text);
    });
  }
  void TearDown() override {
    SetMainModel(nullptr);
    SetMessageBoxFunction({});
    unsetenv("KVN_REMOVE_PROBE_LOG");
    DriveFixture::TearDown();
  }

  // Writes the log, opens the model on it and runs the whole removal to its end.
  Events Run(const std::string& sections, RecordingTarget& target,
             std::string programFile = KVN_REMOVE_PROBE) {
    writeFile(app_ / "Setup.log",
              "[COMMON]\r\nApplication_Name=Korvane\r\n"
              "1402=Folder not removed:\r\n1403=File not removed:\r\n" +
                  sections);
    model_.Open(app_.path().string());
    SetMainModel(&model_);
    RemoveThread::Options options;
    options.programFile = std::move(programFile);
    options.pause = [&target](std::chrono::milliseconds time) {
      target.Add("wait " + std::to_string(time.count()));
    };
    RemoveThread removal(&target, &model_, options);
    removal.Start();
    EXPECT_TRUE(removal.WaitForEnd(60s));
    return target.events;
  }

  static void SetCount(const std::string& path, std::uint32_t count) {
    reg::Key key;
    ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key), 0u);
    key.setDword(path, count);
  }
  static std::int64_t Count(const std::string& path) {
    reg::Key key;
    std::uint32_t count = 0;
    if (reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key) != 0 ||
        key.getDword(path, count) != 0) {
      return -1;
    }
    return count;
  }

  kvn::test::TempDir app_{"kvn-app"};
  AppModel model_;
  std::vector<std::string> boxes_;
};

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
  EXPECT_EQ(model_.leftovers, (std::vector<std::string>{"File not removed: \"C:\\App\\Sub\"",
                                                        "Folder not removed: \"C:\\App\\Full\"",
                                                        "Folder not removed: \"C:\\App\""}));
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
      {{kSharedFileYes, 0, 4711}, 3, {true, true, true}},  // other results keep the answer
  };
  const std::string files[] = {"C:\\W\\a1.dll", "C:\\W\\a2.dll", "C:\\W\\b1.dll"};
  for (const auto& c : cases) {
    for (const auto& file : files) {
      SetCount(file, 1);
      MakeFile(file.substr(3));
    }
    RecordingTarget target(c.answers);
    const Events events =
        Run("[SHAREDFILES]\r\nC:\\W\\a1.dll\r\nC:\\W\\a2.dll\r\n"
            "[STDFILES]\r\nC:\\W\\b1.dll\r\n",
            target);
    std::size_t questions = 0;
    for (const auto& event : events) {
      questions += event.rfind("ask ", 0) == 0;
    }
    EXPECT_EQ(questions, c.questions);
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

TEST_F(UninstallerRemoveThreadTest, VanishedLogEndsTheThreadWithoutReports) {
  writeFile(app_ / "Setup.log", "[APPFILES]\r\nC:\\App\\a.txt\r\n");
  model_.Open(app_.path().string());
  std::filesystem::remove(app_ / "Setup.log");
  RecordingTarget target;
  RemoveThread::Options options;
  options.programFile = KVN_REMOVE_PROBE;
  options.pause = [](std::chrono::milliseconds) {};
  RemoveThread removal(&target, &model_, options);
  removal.Start();
  EXPECT_TRUE(removal.WaitForEnd(60s));
  EXPECT_TRUE(target.events.empty());
}

}  // namespace
}  // namespace kvn::uninstaller
