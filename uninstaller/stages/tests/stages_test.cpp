// The process stages: picking the stage, stage 1's copy and start of stage 2, stage 2's wait,
// folders, message loop and error report.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/process.h"
#include "platform/win32ui/message_loop.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/stages/stages.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::TempDir;
using kvn::test::writeFile;

// Waits (generously) until the file exists.
bool AppearsSoon(const std::filesystem::path& file) {
  for (int i = 0; i < 3000; ++i) {
    if (std::filesystem::exists(file) && !readFile(file).empty()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class UninstallerStagesTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVANE_PENDING_OPERATIONS", (state_ / "pending").c_str(), 1);
    setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
    SetMessageBoxFunction([this](const std::string& text, const std::string& caption, BoxIcon) {
      boxes_.push_back(caption + ": " + text);
    });
    folder_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(folder_);
    SetMessageBoxFunction({});
    unsetenv("KORVANE_PENDING_OPERATIONS");
    unsetenv("KVN_REMOVE_PROBE_LOG");
    unsetenv("KVN_REMOVE_PROBE_GATE");
  }
  std::vector<std::string> PendingSources() const {
    std::vector<std::string> sources;
    for (const auto& record : ReadPendingFileOperations()) {
      sources.push_back(record.source);
    }
    return sources;
  }

  TempDir state_{"kvn-state"};
  TempDir temp_{"kvn-tmp"};
  std::vector<std::string> boxes_;
  std::filesystem::path folder_;
};

TEST_F(UninstallerStagesTest, StageByArgumentCount) {
  const Stage expected[] = {Stage::First, Stage::First,  Stage::UnregisterChild,
                            Stage::First, Stage::Second, Stage::Second};
  for (int count = 0; count < 6; ++count) {
    EXPECT_EQ(StageOf(count), expected[count]) << count;
  }
}

// A single argument is the unregister child's only when it is a folder path as the removal
// thread passes it; anything else is no command line of the program.
TEST_F(UninstallerStagesTest, StageByCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    Stage stage;
  };
  const Case cases[] = {
      {{"uninstaller"}, Stage::First},
      {{"uninstaller", "/opt/korvane/"}, Stage::UnregisterChild},
      {{"uninstaller", "/"}, Stage::UnregisterChild},
      {{"uninstaller", "/S"}, Stage::Unknown},
      {{"uninstaller", "--help"}, Stage::Unknown},
      {{"uninstaller", "/opt/korvane"}, Stage::Unknown},
      {{"uninstaller", "opt/korvane/"}, Stage::Unknown},
      {{"uninstaller", ""}, Stage::Unknown},
      {{"uninstaller", "/S", "x"}, Stage::First},  // two arguments: stage 1, as always
      {{"/tmp/Del1.tmp", "7", "/opt/korvane/uninstaller", "/opt/korvane/ "}, Stage::Second},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StageOf(c.arguments), c.stage) << c.arguments.back();
  }
}

TEST_F(UninstallerStagesTest, FirstStageStartsATemporaryCopyAsStageTwo) {
  setenv("TMPDIR", temp_.path().c_str(), 1);
  const std::string program = KVN_REMOVE_PROBE;
  EXPECT_EQ(RunFirstStage(program), -1);
  ASSERT_TRUE(AppearsSoon(state_ / "probe.log"));
  unsetenv("TMPDIR");

  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
    copies.push_back(entry.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].filename().string().rfind("Del", 0), 0u);
  EXPECT_EQ(readFile(copies[0]), readFile(program));  // the copy is the program
  // The copy got: the handle, the program path and the program's folder.
  const std::string line = readFile(state_ / "probe.log");
  const std::size_t bar = line.find('|');
  ASSERT_NE(bar, std::string::npos);
  EXPECT_GT(std::stoi(line.substr(0, bar)), 2);
  EXPECT_EQ(line.substr(bar + 1), program + "|" + CutAfterLastSeparator(program) + "\n");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UninstallerStagesTest, FirstStageThatCannotCopyTellsTheUser) {
  setenv("TMPDIR", temp_.path().c_str(), 1);
  EXPECT_EQ(RunFirstStage((state_ / "missing-program").string()), -1);
  unsetenv("TMPDIR");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: Cannot create child process"});
  for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0u);  // the empty temporary file stays
  }
}

// Stage 2's interface stand-in: ends the loop with a code, and says when it is destroyed.
class QuittingInterface : public StageTwoInterface {
 public:
  explicit QuittingInterface(bool* destroyed) : destroyed_(destroyed) {
    kvn::win32ui::PostQuitMessage(5);
  }
  ~QuittingInterface() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

TEST_F(UninstallerStagesTest, SecondStageRunsTheLoopAndSchedulesItsCopy) {
  const std::string copy = (temp_ / "Del1A2B.tmp").string();
  writeFile(copy, "copy");
  bool destroyed = false;
  const int code = RunSecondStage({copy, "not a number", "/ignored", "/opt/korvane/ "},
                                  [&] { return std::make_unique<QuittingInterface>(&destroyed); });
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(GetAppFolder(), "/opt/korvane/");
  EXPECT_EQ(std::filesystem::current_path(), temp_.path());
  EXPECT_EQ(PendingSources(), std::vector<std::string>{copy});
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(UninstallerStagesTest, SecondStageReportsEscapedErrorsByKind) {
  struct Case {
    std::function<void()> raise;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {[] { throw WinException(1410, "RegisterClassEx"); },
       {"Exception: RegisterClassEx, Error 1410"}},
      {[] { throw ModelException(1); }, {"Exception: Model Exception"}},
      {[] { throw FileException("setup.log", 2); }, {}},  // the model has told the user
      {[] { throw std::runtime_error("other"); }, {"Exception: Unknown"}},
  };
  const std::string copy = (temp_ / "Del0001.tmp").string();
  for (const auto& c : cases) {
    boxes_.clear();
    std::filesystem::remove(state_ / "pending");
    const int code =
        RunSecondStage({copy, "0", "/p", "/opt/k/"}, [&]() -> std::unique_ptr<StageTwoInterface> {
          c.raise();
          return nullptr;
        });
    EXPECT_EQ(code, -1);
    EXPECT_EQ(boxes_, c.boxes);
    EXPECT_EQ(PendingSources(), std::vector<std::string>{copy});  // scheduled in every case
  }
}

TEST_F(UninstallerStagesTest, SecondStageWaitsForTheFirstToEnd) {
  setenv("KVN_REMOVE_PROBE_GATE", (state_ / "gate").c_str(), 1);
  kvn::system::Process first;
  ASSERT_EQ(
      kvn::system::startProcess(std::vector<std::string>{KVN_REMOVE_PROBE, "first"}, {}, first),
      0u);
  const int handle = ::dup(first.handleNumber());  // stage 2 takes the number over
  std::thread opener([&] {
    std::this_thread::sleep_for(100ms);
    writeFile(state_ / "gate", "");
  });
  bool destroyed = false;
  RunSecondStage({(temp_ / "Del2.tmp").string(), std::to_string(handle), "/p", "/opt/k/"},
                 [&] { return std::make_unique<QuittingInterface>(&destroyed); });
  EXPECT_TRUE(first.hasEnded());  // nothing ran before the first stage had ended
  opener.join();
  EXPECT_EQ(readFile(state_ / "probe.log"), "first\n");
}

}  // namespace
}  // namespace kvn::uninstaller
