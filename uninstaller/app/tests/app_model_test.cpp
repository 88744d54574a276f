// The process-wide folders, the application model and GetText, on real log files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

using kvn::test::TempDir;
using kvn::test::writeFile;

// Records the boxes shown while it lives.
class BoxRecorder {
 public:
  BoxRecorder() {
    SetMessageBoxFunction([this](const std::string& text, const std::string& caption, BoxIcon) {
      boxes.push_back(caption + ": " + text);
    });
  }
  ~BoxRecorder() { SetMessageBoxFunction({}); }
  std::vector<std::string> boxes;
};

TEST(UninstallerApplicationTest, AppFolderIsCutAfterItsLastSeparator) {
  struct Case {
    std::string given, kept;
  };
  const Case cases[] = {
      {"/opt/korvane/ ", "/opt/korvane/"},  // the stage-2 line's trailing blank is dropped
      {"/opt/korvane/", "/opt/korvane/"},
      {"/opt/korvane/uninstaller", "/opt/korvane/"},
      {"C:\\Program Files\\Korvane\\ ", "C:\\Program Files\\Korvane\\"},
      {"nofolder", "nofolder"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SetAppFolder(c.given);
    EXPECT_EQ(GetAppFolder(), c.kept) << c.given;
  }
  SetAppFolder(std::string(600, 'a') + "/");  // longer than the 511 kept: no separator left
  EXPECT_EQ(GetAppFolder().size(), kMaxFolderLength);
  const std::string module = GetModuleFolder();
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(module.back(), '/');
}

TEST(UninstallerAppModelTest, OpenLoadsTheLogAndTakesTheApplicationName) {
  TempDir dir;
  writeFile(dir / "Setup.log", "[COMMON]\r\nApplication_Name=Korvane 1.0\r\n1101=Confirm\r\n");
  AppModel model;
  EXPECT_TRUE(model.untitled);
  model.Open(dir.path().string());
  ASSERT_TRUE(model.log);
  EXPECT_EQ(model.title, "Korvane 1.0");
  EXPECT_FALSE(model.busy);
  EXPECT_FALSE(model.untitled);
  EXPECT_EQ(model.path, dir.path().string());
  EXPECT_TRUE(model.leftovers.empty());

  // Without the key the name is empty.
  writeFile(dir / "Setup.log", "[COMMON]\r\n1101=Confirm\r\n");
  model.Open(dir.path().string());
  EXPECT_EQ(model.title, "");
}

TEST(UninstallerAppModelTest, MissingLogTellsTheUserAndRaisesTheFileException) {
  TempDir dir;
  BoxRecorder recorder;
  AppModel model;
  EXPECT_THROW(model.Open(dir.path().string()), FileException);
  EXPECT_EQ(recorder.boxes, std::vector<std::string>{"Error: Can't open log file"});
  EXPECT_TRUE(model.busy);  // the failed open stays under way
  EXPECT_FALSE(model.log);
  // A model left busy refuses a second open.
  try {
    model.Open(dir.path().string());
    FAIL() << "an open while busy must raise";
  } catch (const ModelException& e) {
    EXPECT_EQ(e.code, 1);
  }
}

// A log in which no section header is found after decoding (empty, random bytes, a plain log
// with something before its first "[") is no setup log: the user is told and nothing is kept.
TEST(UninstallerAppModelTest, LogWithoutSectionsTellsTheUserAndRaises) {
  const std::string notLogs[] = {"", std::string("\x8f\x01\xfe\r\n\x07[\x9c\0", 9),
                                 "\xEF\xBB\xBF[COMMON]\r\nApplication_Name=Korvane\r\n",
                                 "just text\r\n"};
  for (const auto& bytes : notLogs) {
    TempDir dir;
    writeFile(dir / "Setup.log", bytes);
    BoxRecorder recorder;
    AppModel model;
    try {
      model.Open(dir.path().string());
      ADD_FAILURE() << "a log without sections must raise";
    } catch (const FileException& e) {
      EXPECT_EQ(e.code, 13);
    }
    EXPECT_EQ(recorder.boxes,
              std::vector<std::string>{std::string("Error: ") + kUnreadableLogText});
    EXPECT_FALSE(model.log);
  }
  // A last line without its line end is still a line, so a header there counts.
  TempDir dir;
  writeFile(dir / "Setup.log", "[APPFILES]");
  AppModel model;
  model.Open(dir.path().string());
  EXPECT_TRUE(model.log);
}

// While one model holds a log, no other can open it; once it lets go, one can.
TEST(UninstallerAppModelTest, OneModelAtATimeHoldsALog) {
  TempDir dir;
  writeFile(dir / "Setup.log", "[COMMON]\r\nApplication_Name=Korvane\r\n");
  BoxRecorder recorder;
  auto first = std::make_unique<AppModel>();
  first->Open(dir.path().string());
  AppModel second;
  try {
    second.Open(dir.path().string());
    ADD_FAILURE() << "a second model on a held log must raise";
  } catch (const FileException& e) {
    EXPECT_EQ(e.code, 32);
  }
  EXPECT_EQ(recorder.boxes, std::vector<std::string>{std::string("Error: ") + kLogInUseText});
  EXPECT_FALSE(second.log);
  first.reset();
  AppModel third;
  third.Open(dir.path().string());
  EXPECT_EQ(third.title, "Korvane");
}

TEST(UninstallerTextsTest, GetTextReadsTheMainModelsLog) {
  TempDir dir;
  writeFile(dir / "setup.log",
            "[COMMON]\r\nApplication_Name=Korvane\r\n1001=Main\r\n1102=Remove %1?\r\n");
  AppModel model;
  model.Open(dir.path().string());
  SetMainModel(&model);
  EXPECT_EQ(GetText(1001), "Main");
  EXPECT_EQ(GetText(1102), "Remove %1?");
  EXPECT_EQ(GetText(1203), "");  // not in the log
  GetText(1001);
  SetMainModel(nullptr);
  EXPECT_EQ(GetText(1102), "Main");  // no model: the shared text keeps its content
}

}  // namespace
}  // namespace kvn::uninstaller
