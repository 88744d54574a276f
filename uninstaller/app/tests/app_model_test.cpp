// The process-wide folders, the application model and GetText, on real log files.
#include <gtest/gtest.h>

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
