// The install as a user makes it: cmake --install into a fresh prefix gives the program folder,
// the links, the icon and a desktop entry that the desktop's validator accepts; the installed
// player, started through its link on a clip, shows its windows at once (the shipped start-up
// marker), registers its writer and plays; and where the user may not write to the program
// folder, the settings go to the user's own folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>

#include "interfaces/smjs.h"
#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/registry/registry.h"
#include "platform/windows/window_directory.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
constexpr int kGenerousMs = 60000;  // only against hangs

// A folder in the system's temporary folder that every user may enter (an install is read by
// all its users), removed with everything in it at the end.
class SharedFolder {
 public:
  SharedFolder() {
    std::string pattern = "/tmp/kvn-install-XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : "";
    ::chmod(path_.c_str(), 0755);
  }
  ~SharedFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// What a program prints on its standard output; its exit code in `code`.
std::string run(const QString& program, const QStringList& arguments, int* code = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(5 * kGenerousMs)) << program.toStdString();
  if (code) {
    *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
  return process.readAll().toStdString();
}

QString text(const fs::path& path) {
  return QString::fromStdString(path.string());
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class InstallTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path().empty());
    int code = -1;
    // Everything the project installs is in the default component; naming it keeps the build's
    // own install_manifest.txt (which tells a user what to remove) as the user's install left it.
    const std::string log =
        run(KVN_CMAKE_COMMAND,
            {"--install", KVN_BUILD_DIR, "--prefix", text(prefix), "--component", "Unspecified"},
            &code);
    ASSERT_EQ(code, 0) << log;
  }
  void TearDown() override {
    if (player.state() != QProcess::NotRunning) {
      player.kill();
      player.waitForFinished(kGenerousMs);
    }
  }

  SharedFolder root;
  fs::path prefix = root.path() / "prefix";
  fs::path programs = prefix / "lib/korvane";
  QProcess player;
};

TEST_F(InstallTest, PutsTheProgramFolderTheLinksTheIconAndAValidDesktopEntry) {
  for (const char* name : {"korvane", "strandmill", "uninstaller", "korvane-pending-operations"}) {
    EXPECT_TRUE(fs::is_regular_file(programs / name)) << name;
    EXPECT_EQ(fs::status(programs / name).permissions() & fs::perms::others_exec,
              fs::perms::others_exec)
        << name;
  }
  EXPECT_EQ(test::readFile(programs / "startup.cfg"), "0");
  EXPECT_EQ(test::readFile(programs / "kvn.html"),
            test::readFile(test::sourceFolder() / "player/help/kvn.html"));
  EXPECT_TRUE(fs::is_regular_file(programs / "Skins/kvn_colors.cfg"));
  EXPECT_TRUE(fs::is_regular_file(programs / "Skins/Ember/kvn_colors.cfg"));
  for (const char* link : {"korvane", "strandmill"}) {
    EXPECT_TRUE(fs::is_symlink(prefix / "bin" / link)) << link;
    EXPECT_EQ(fs::canonical(prefix / "bin" / link), fs::canonical(programs / link)) << link;
  }
  for (int size : {16, 48, 256}) {
    const QImage icon(text(
        prefix / QString("share/icons/hicolor/%1x%1/apps/korvane.png").arg(size).toStdString()));
    EXPECT_EQ(icon.size(), QSize(size, size)) << size;
  }

  const fs::path entry = prefix / "share/applications/korvane.desktop";
  int code = -1;
  EXPECT_EQ(run("desktop-file-validate", {text(entry)}, &code), "");
  EXPECT_EQ(code, 0);
  const desktop::KeyFile file(test::readFile(entry));
  EXPECT_EQ(file.value("Desktop Entry", "Name"), "Korvane");
  EXPECT_EQ(file.value("Desktop Entry", "Icon"), "korvane");
  EXPECT_EQ(desktop::splitExecValue(file.value("Desktop Entry", "Exec").value_or("")),
            (std::vector<desktop::ExecArgument>{{(programs / "korvane").string()}, {"f", true}}));
}

// An X server of the test's own on a free display.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    QByteArray number;
    QElapsedTimer guard;
    guard.start();
    while (!number.contains('\n') && guard.elapsed() < kGenerousMs &&
           server_.state() != QProcess::NotRunning) {
      server_.waitForReadyRead(1000);
      number += server_.readAllStandardOutput();
    }
    name_ = number.trimmed().isEmpty() ? "" : ":" + number.trimmed().toStdString();
  }
  ~VirtualDisplay() {
    server_.terminate();
    server_.waitForFinished(kGenerousMs);
  }
  const std::string& name() const { return name_; }

 private:
  QProcess server_;
  std::string name_;
};

TEST_F(InstallTest, TheInstalledPlayerStartsThroughItsLinkAndPlaysAClip) {
  const fs::path clip = root.path() / "clip.avi";
  test::ClipSpec spec;
  spec.seconds = 20;
  ASSERT_TRUE(test::makeClip(clip, spec));
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty()) << "Xvfb could not start";

  setenv("DISPLAY", display.name().c_str(), 1);  // for the player and the screen grabs
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  player.setProcessEnvironment(environment);
  player.setProcessChannelMode(QProcess::ForwardedChannels);
  player.start(text(prefix / "bin/korvane"), {text(clip)});
  ASSERT_TRUE(player.waitForStarted(kGenerousMs));

  // The shipped marker makes the first start a normal one: the windows come at once.
  QElapsedTimer guard;
  guard.start();
  windows::WindowId window;
  while (guard.elapsed() < kGenerousMs && player.state() == QProcess::Running) {
    window = windows::findWindow("ThunderRT6FormDC", "");
    if (window && window.processId == player.processId()) {
      break;
    }
    QTest::qWait(50);
  }
  ASSERT_TRUE(window && window.processId == player.processId()) << "no player window";

  // The first start registered the installed writer, as it registers its own classes.
  registry::Key server;
  std::string command;
  ASSERT_EQ(registry::openKey(registry::Root::ClassesRoot,
                              "CLSID\\" + std::string(interfaces::smjs::kClsid) + "\\LocalServer32",
                              server, registry::kKeyQueryValue),
            0u);
  ASSERT_EQ(server.getString("", command), 0u);
  EXPECT_NE(command.find((programs / "strandmill").string()), std::string::npos) << command;

  // Playing: the picture on the screen keeps changing.
  const fs::path folder = test::programFolder().parent_path() / "test-pictures";
  fs::create_directories(folder);
  const fs::path picture = folder / "installed_player_playing.png";
  QImage before;
  bool changing = false;
  while (!changing && guard.elapsed() < 2 * kGenerousMs) {
    int code = -1;
    run(KVN_SCREEN_GRAB, {text(picture)}, &code);
    ASSERT_EQ(code, 0);
    const QImage now(text(picture));
    changing = !before.isNull() && now.size() == before.size() && now != before;
    before = now;
    QTest::qWait(300);
  }
  EXPECT_TRUE(changing) << "the picture on the screen does not move; see " << picture;
}

TEST_F(InstallTest, WhereTheProgramFolderCannotBeWrittenTheSettingsGoToTheUsersFolder) {
  // The user: nobody when the test runs as root (who may write anywhere), else this user with
  // the program folder made read-only.
  const bool asRoot = ::geteuid() == 0;
  const fs::path home = root.path() / "home";
  for (const char* folder : {"", ".config", ".local", ".local/share", "runtime", "tmp"}) {
    fs::create_directories(home / folder);
    ::chmod((home / folder).c_str(), 0700);
    if (asRoot) {
      ASSERT_EQ(::chown((home / folder).c_str(), 65534, 65534), 0) << folder;
    }
  }
  if (!asRoot) {
    ::chmod(programs.c_str(), 0555);
  }
  const std::set<std::string> shipped = namesIn(programs);

  QProcessEnvironment environment;
  environment.insert("PATH", "/usr/bin:/bin");
  environment.insert("HOME", text(home));
  environment.insert("XDG_CONFIG_HOME", text(home / ".config"));
  environment.insert("XDG_DATA_HOME", text(home / ".local/share"));
  environment.insert("XDG_RUNTIME_DIR", text(home / "runtime"));
  environment.insert("KORVANE_RUNTIME_DIR", text(home / "runtime"));
  environment.insert("KORVANE_REGISTRY", text(home / "registry.sqlite"));
  environment.insert("TMPDIR", text(home / "tmp"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  player.setProcessEnvironment(environment);
  player.setProcessChannelMode(QProcess::ForwardedChannels);
  if (asRoot) {
    player.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                             text(prefix / "bin/korvane")});
  } else {
    player.start(text(prefix / "bin/korvane"), {});
  }
  ASSERT_TRUE(player.waitForStarted(kGenerousMs));

  const fs::path own = home / ".config/korvane";
  QElapsedTimer guard;
  guard.start();
  while (guard.elapsed() < kGenerousMs && player.state() == QProcess::Running &&
         !(fs::exists(own / "options.cfg") && fs::exists(own / "playlist.cfg"))) {
    QTest::qWait(50);
  }
  EXPECT_TRUE(fs::exists(own / "options.cfg"));
  EXPECT_TRUE(fs::exists(own / "playlist.cfg"));
  EXPECT_EQ(test::readFile(own / "startup.cfg"), "0") << "the shipped marker counts";
  EXPECT_EQ(player.state(), QProcess::Running) << "the player started normally";
  EXPECT_EQ(namesIn(programs), shipped) << "nothing was written into the program folder";
  if (!asRoot) {
    ::chmod(programs.c_str(), 0755);
  }
}

}  // namespace
}  // namespace kvn
