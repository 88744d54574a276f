// Start-up decisions: the marker file, hidden start and hand-over order, and the folder the
// settings files live in.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player/shell/main_app.h"
#include "player/shell/settings_folder.h"
#include "player/shell/startup_marker.h"
#include "tests/support/private_desktop.h"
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

TEST(SettingsFolderTest, AWritableProgramFolderHoldsTheSettings) {
  test::PrivateDesktop desktop;
  test::TempDir program;
  EXPECT_EQ(settingsFolder(program.path()), program.path());
  EXPECT_FALSE(std::filesystem::exists(desktop.configHome() / "korvane"));
}

TEST(SettingsFolderTest, OtherwiseTheUsersOwnFolderStartsWithTheShippedMarker) {
  test::PrivateDesktop desktop;
  test::TempDir program;
  test::writeFile(program / "startup.cfg", "0");
  const std::filesystem::path own = settingsFolder(program.path(), false);
  EXPECT_EQ(own, desktop.configHome() / "korvane");
  EXPECT_EQ(test::readFile(own / "startup.cfg"), "0");
  EXPECT_EQ(readStartupMarker(own), StartupMarker::normal);
  EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  test::writeFile(own / "startup.cfg", "1");  // the user's own marker is never replaced
  EXPECT_EQ(settingsFolder(program.path(), false), own);
  EXPECT_EQ(test::readFile(own / "startup.cfg"), "1");

  std::filesystem::remove_all(own);
  std::filesystem::remove(program / "startup.cfg");
  EXPECT_EQ(settingsFolder(program.path(), false), own);
  EXPECT_TRUE(std::filesystem::is_directory(own));
  EXPECT_EQ(readStartupMarker(own), StartupMarker::first_start) << "nothing was shipped";
}

// Runs `start` as a user without the right to write the folder's files: this process itself
// when it is such a user, else a child that gives up root first. Returns what start returned.
int asUnprivilegedUser(const std::function<int()>& start) {
  if (::geteuid() != 0) {
    return start();
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      ::_exit(100);
    }
    ::_exit(start());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST(MainAppTest, AMarkerThatCanBeReadButNotWrittenEndsTheStart) {
  test::TempDir folder;
  const auto marker = folder / "startup.cfg";
  test::writeFile(marker, "0");
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(marker, std::filesystem::perms(0444));
  std::vector<std::string> calls;
  const int outcome = asUnprivilegedUser([&] {
    Recorder recorder;
    MainApp app("", folder.path(), recorder.hooks());
    const bool onlyHandOver = recorder.calls == std::vector<std::string>{"hand-over"};
    return static_cast<int>(app.outcome()) + (onlyHandOver ? 0 : 10);
  });
  ASSERT_NE(outcome, 100) << "could not become an unprivileged user";
  EXPECT_EQ(outcome, static_cast<int>(StartOutcome::marker_unwritable)) << "no window is loaded";
  EXPECT_EQ(test::readFile(marker), "0");
}

}  // namespace
}  // namespace kvn::player
