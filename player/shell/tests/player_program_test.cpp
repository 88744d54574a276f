// The korvane program itself, started as real processes from a program folder of its own:
// the first start arms startup.cfg and shows nothing, later starts load both windows (hidden
// for "/START"), and a new start makes the running copy save its settings and quit.
#include <signal.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "platform/windows/window_directory.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

constexpr int kGenerousMs = 30000;  // only against hangs

class PlayerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kvn::test::programFolder() / "korvane", folder / "korvane");
    std::filesystem::copy(kvn::test::programFolder() / "Skins", folder / "Skins",
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    for (auto& process : running) {
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kGenerousMs);
      }
    }
  }

  QProcess* start(const QStringList& arguments = {}) {
    running.push_back(std::make_unique<QProcess>());
    QProcess* process = running.back().get();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QString::fromStdString((folder / "korvane").string()), arguments);
    EXPECT_TRUE(process->waitForStarted(kGenerousMs));
    return process;
  }

  // The player window that the hand-over would find, once it belongs to `process`.
  windows::WindowId waitForWindowOf(QProcess* process) {
    QElapsedTimer guard;
    guard.start();
    while (guard.elapsed() < kGenerousMs && process->state() == QProcess::Running) {
      const windows::WindowId found = windows::findWindow("ThunderRT6FormDC", "");
      if (found && found.processId == process->processId()) {
        return found;
      }
      QTest::qWait(20);
    }
    return {};
  }

  std::string record(int n) {
    return RecordFile(folder / "options.cfg", RecordFile::kOptionsLength).read(n);
  }

  kvn::test::TempDir folder{"kvn-program"};
  std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(PlayerProgramTest, FirstStartArmsTheMarkerThenLaterStartsHandOver) {
  QProcess* first = start();
  ASSERT_TRUE(first->waitForFinished(kGenerousMs));
  EXPECT_EQ(first->exitCode(), 0);
  EXPECT_EQ(kvn::test::readFile(folder / "startup.cfg"), "0");
  EXPECT_FALSE(windows::findWindow("ThunderRT6FormDC", ""));

  {
    RecordFile options(folder / "options.cfg", RecordFile::kOptionsLength);
    options.write(opt_remember_position, "1");
    options.write(opt_volume_top, "480");
  }
  QProcess* second = start();
  ASSERT_TRUE(waitForWindowOf(second)) << "the second start shows no window";

  QProcess* third = start();
  ASSERT_TRUE(second->waitForFinished(kGenerousMs)) << "the running copy did not quit";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  // The old copy saved its settings on the way out: the volume knob and both windows' places.
  EXPECT_EQ(record(opt_volume_top), "480");
  EXPECT_EQ(record(opt_video_left), "3090");
  EXPECT_EQ(record(opt_video_width), "5160");
  EXPECT_EQ(record(opt_remote_left), "3105");
  const windows::WindowId thirdWindow = waitForWindowOf(third);
  ASSERT_TRUE(thirdWindow) << "the new copy shows no window";

  windows::sendMessage(thirdWindow, 0x0101, 232, 0);  // the quit key
  ASSERT_TRUE(third->waitForFinished(kGenerousMs));
  EXPECT_EQ(third->exitCode(), 0);
}

TEST_F(PlayerProgramTest, SlashStartLoadsBothWindowsHidden) {
  kvn::test::writeFile(folder / "startup.cfg", "0");
  QProcess* hidden = start({"/START"});
  const windows::WindowId window = waitForWindowOf(hidden);
  ASSERT_TRUE(window) << "nothing was loaded";
  windows::sendMessage(window, 0x0101, 232, 0);
  ASSERT_TRUE(hidden->waitForFinished(kGenerousMs));
  EXPECT_EQ(hidden->exitCode(), 0);
}

TEST_F(PlayerProgramTest, TheEndOfTheSessionSavesThePlaylistAndTheSettingsAsTheQuitKeyDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    kvn::test::writeFile(folder / "startup.cfg", "0");
    std::filesystem::remove(folder / "options.cfg");
    std::filesystem::remove(folder / "playlist.cfg");
    {
      // A non-empty options.cfg without the volume knob's record 22.
      RecordFile options(folder / "options.cfg", RecordFile::kOptionsLength);
      options.write(opt_remember_position, "0");
      // A playlist of two entries whose repeat record is empty (read as on, saved as "1").
      RecordFile playlist(folder / "playlist.cfg", RecordFile::kPlaylistLength);
      playlist.write(1, "2");
      playlist.write(3, "a.avi");
      playlist.write(4, "/films/a.avi");
      playlist.write(5, "b.mp3");
      playlist.write(6, "/music/b.mp3");
    }
    QProcess* player = start();
    ASSERT_TRUE(waitForWindowOf(player)) << "the player shows no window";
    ::kill(static_cast<pid_t>(player->processId()), signal);
    ASSERT_TRUE(player->waitForFinished(kGenerousMs));
    EXPECT_EQ(player->exitStatus(), QProcess::NormalExit) << "signal " << signal;
    EXPECT_EQ(player->exitCode(), 0);
    EXPECT_FALSE(record(opt_volume_top).empty()) << "record 22 is written";
    RecordFile playlist(folder / "playlist.cfg", RecordFile::kPlaylistLength);
    EXPECT_EQ(playlist.read(1), "2");
    EXPECT_EQ(playlist.read(2), "1") << "playlist.cfg is written";
    EXPECT_EQ(playlist.read(6), "/music/b.mp3");
    EXPECT_FALSE(windows::findWindow("ThunderRT6FormDC", "")) << "the windows are gone";
  }
}

TEST_F(PlayerProgramTest, AMarkerOtherThanZeroIsAFirstStart) {
  kvn::test::writeFile(folder / "startup.cfg", "1");
  QProcess* process = start();
  ASSERT_TRUE(process->waitForFinished(kGenerousMs));
  EXPECT_EQ(kvn::test::readFile(folder / "startup.cfg"), "0");
}

}  // namespace
}  // namespace kvn::player
