// Start-up decisions: the marker file, hidden start and hand-over order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/shell/main_app.h"
#include "player/shell/startup_marker.h"
#include "tests/support/temp_dir.h"

namespace kvn::player {
namespace {

struct Recorder {
  std::vector<std::string> calls;
  MainApp::Hooks hooks() {
    return {[this] { calls.push_back("hand-over"); },
            [this](bool hidden) { calls.push_back(hidden ? "load hidden" : "show"); }};
  }
};

TEST(MainAppTest, AnythingButZeroIsAFirstStartThatArmsTheMarkerAndLoadsNothing) {
  for (const char* contents : {static_cast<const char*>(nullptr), "", "1", "x0", "\x30"}) {
    test::TempDir folder;
    const auto marker = folder / "startup.cfg";
    if (contents) {
      test::writeFile(marker, contents);
    }
    Recorder recorder;
    MainApp app("", folder.path(), recorder.hooks());
    const bool normal = contents && std::string(contents) == "0";
    EXPECT_EQ(app.outcome(), normal ? StartOutcome::shown : StartOutcome::first_start)
        << (contents ? contents : "(missing)");
    EXPECT_EQ(test::readFile(marker), normal ? std::string("0") : std::string("0"));
    const std::vector<std::string> expected = normal ? std::vector<std::string>{"hand-over", "show"}
                                                     : std::vector<std::string>{"hand-over"};
    EXPECT_EQ(recorder.calls, expected);
  }
}

TEST(MainAppTest, OnlyTheExactTextSlashStartLoadsHidden) {
  struct Case {
    const char* commandLine;
    StartOutcome outcome;
  };
  for (const Case& c : {Case{"/START", StartOutcome::loaded_hidden}, Case{"", StartOutcome::shown},
                        Case{"/start", StartOutcome::shown}, Case{"/START ", StartOutcome::shown},
                        Case{"/home/u/clip.avi", StartOutcome::shown}}) {
    test::TempDir folder;
    test::writeFile(folder / "startup.cfg", "0");
    Recorder recorder;
    MainApp app(c.commandLine, folder.path(), recorder.hooks());
    EXPECT_EQ(app.outcome(), c.outcome) << "'" << c.commandLine << "'";
  }
}

TEST(MainAppTest, TheHandOverComesBeforeTheMarkerIsRead) {
  test::TempDir folder;  // a first start: the running copy is still closed
  Recorder recorder;
  bool markerSeenByHandOver = true;
  MainApp::Hooks hooks = recorder.hooks();
  hooks.handOver = [&] {
    markerSeenByHandOver = std::filesystem::exists(folder / "startup.cfg");
    recorder.calls.push_back("hand-over");
  };
  MainApp app("", folder.path(), hooks);
  EXPECT_FALSE(markerSeenByHandOver);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"hand-over"});
  EXPECT_EQ(test::readFile(folder / "startup.cfg"), "0");
}

TEST(MainAppTest, AnUnwritableFolderEndsTheStartWithoutWindows) {
  test::TempDir folder;
  Recorder recorder;
  MainApp app("", folder / "missing-folder", recorder.hooks());
  EXPECT_EQ(app.outcome(), StartOutcome::marker_unwritable);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"hand-over"});
}

}  // namespace
}  // namespace kvn::player
