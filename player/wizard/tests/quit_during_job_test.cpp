// The player told to quit (the quit key 232, as a second start's hand-over sends it) while an
// editing job runs: in the middle of dxRip, and while the warning after a failed job is open.
// The quit ends the writer at once, saves the playlist and the settings before it answers, and
// the windows unload once, after the job has returned.
#include <signal.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/forms/automation.h"
#include "platform/mediaplayer/tests/fake_backend.h"
#include "platform/windows/window_directory.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/main_app.h"
#include "player/shell/main_windows.h"
#include "player/shell/playlist_file.h"
#include "player/wizard/cwizard.h"
#include "player/wizard/tests/writer_log.h"
#include "player/wizard/wizard_window_host.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace kvn::player {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kFirstStep[] = "Korvane Wizard - Extract Video Fragment (Step 1 of 2)";

// Polls `done` every 10 ms, at most about 30 s (only against hangs).
template <typename Done>
bool eventually(Done done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class QuitDuringJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::writerRegistered());
    unsetenv("KORVANE_UI_SCRIPT");  // the writer's dialogs wait for a user who never comes
    clip = folder / "clip.avi";
    ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 3.0, .width = 160, .height = 120}));
    {
      // A non-empty options.cfg: the unload writes record 22 only into such a file.
      RecordFile options(folder / "options.cfg", RecordFile::kOptionsLength);
      options.write(opt_remember_position, "0");
    }

    auto backend = std::make_unique<mediaplayer::FakeBackend>();
    clock = backend.get();
    mediaplayer::MediumInfo info;
    info.duration = 3.0;
    info.width = 160;
    info.height = 120;
    clock->addMedium(clip.string(), info);

    host = std::make_unique<WizardWindowHost>(folder / "options.cfg");
    wizardClass = serveWizardClass(*host, folder / "korvane");
    MainWindowsSetup setup;  // the wizard object by its class name, as the player makes it
    setup.programFolder = folder.path();
    setup.commandLine = clip.string();
    setup.backend = std::move(backend);
    setup.unloadWizardWindow = [this] { host->unload(); };
    setup.unloaded = [this] { ++unloads; };
    windows = std::make_unique<MainWindows>(std::move(setup));
    ASSERT_TRUE(windows->load(false));
    form1 = &windows->videoWindow();
    form4 = &windows->controlWindow();
    form4->Form_OLEDragDrop({clip.string()}, 0, 0, 0, 0);  // the playlist holds one entry

    form1->MediaPlayer1().Play();
    clock->advance(1.0);
    form4->Command1_Click();  // "Begin" at 00:00:01
    clock->advance(1.0);
    form4->Command2_Click();  // "End" at 00:00:02
    ASSERT_NE(host->window(), nullptr);
    forms::automation::click(host->window()->Command1);  // "Video fragment"
    controlWindow = form4->hWnd();
    ASSERT_TRUE(controlWindow);
  }
  void TearDown() override {
    if (sender.joinable()) {
      sender.join();
    }
    test::killWritersRunning();
    if (form4 && form4->Loaded()) {
      form4->Unload();
    }
    windows.reset();
    wizardClass.reset();
    host.reset();
  }

  // Sends the quit key from another thread, as another process does, and notes what was saved
  // by the time the send returned.
  void sendQuitKey() {
    windows::sendMessage(controlWindow, kWmKeyUp, kQuitKey, 0);
    savedPlaylist = readPlaylistFile(folder / "playlist.cfg").entries.size();
    savedVolumeTop =
        RecordFile(folder / "options.cfg", RecordFile::kOptionsLength).read(opt_volume_top);
    answered = true;
    // The quit must have ended the writer; where it did not, the test ends it (as a user who
    // finishes the writer's dialogs would), so that the job returns either way.
    writerEndedByQuit = test::processGone(writerPid);
    if (!writerEndedByQuit) {
      kill(static_cast<pid_t>(writerPid), SIGKILL);
    }
  }

  void expectQuitDone() {
    EXPECT_TRUE(answered.load());
    EXPECT_EQ(savedPlaylist, 1u) << "playlist.cfg written before the quit key was answered";
    EXPECT_FALSE(savedVolumeTop.empty()) << "record 22 written before the quit key was answered";
    EXPECT_FALSE(form4->Loaded());
    EXPECT_FALSE(form1->Loaded());
    EXPECT_EQ(unloads, 1) << "the windows unload once";
    EXPECT_EQ(form4->editingRoad(), nullptr);
    EXPECT_TRUE(host->window() == nullptr || !host->window()->Visible());
    ASSERT_GT(writerPid, 0);
    EXPECT_TRUE(writerEndedByQuit.load()) << "the quit ended the writer's process";
  }

  kvn::test::TempDir folder{"kvn-quit-job"};
  fs::path clip;
  mediaplayer::FakeBackend* clock = nullptr;
  std::unique_ptr<WizardWindowHost> host;
  std::unique_ptr<com::ClassObjectRegistration> wizardClass;
  std::unique_ptr<MainWindows> windows;
  Form1* form1 = nullptr;
  Form4* form4 = nullptr;
  windows::WindowId controlWindow;
  int unloads = 0;
  std::thread sender;
  std::atomic<long> writerPid{0};
  std::atomic<bool> answered{false};
  std::atomic<bool> writerEndedByQuit{false};
  size_t savedPlaylist = 0;
  std::string savedVolumeTop;
};

TEST_F(QuitDuringJobTest, TheQuitKeyDuringTheWritersJobEndsItAndUnloadsAfterTheJob) {
  sender = std::thread([this] {
    windows::WindowId dialog;
    if (!eventually(
            [&] { return bool(dialog = windows::findWindow(windows::kAnyName, kFirstStep)); })) {
      return;
    }
    writerPid = windows::windowProcessId(dialog);
    sendQuitKey();
  });
  form4->Timer1_Timer();  // runs the job: returns once the quit has ended the writer
  sender.join();
  expectQuitDone();
}

TEST_F(QuitDuringJobTest, TheQuitKeyDuringTheWarningAfterAFailedJobClosesItAndUnloads) {
  // The writer dies in the middle of the job, so the player warns; the quit key comes while
  // the warning is open.
  std::atomic<bool> warningOpen{false};
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      warningOpen = true;
    }
  });
  watch.start(10);
  sender = std::thread([&] {
    windows::WindowId dialog;
    if (!eventually(
            [&] { return bool(dialog = windows::findWindow(windows::kAnyName, kFirstStep)); })) {
      return;
    }
    writerPid = windows::windowProcessId(dialog);
    kill(static_cast<pid_t>(writerPid), SIGKILL);
    if (!eventually([&] { return warningOpen.load(); })) {
      return;
    }
    sendQuitKey();
  });
  form4->Timer1_Timer();
  sender.join();
  watch.stop();
  EXPECT_TRUE(warningOpen.load()) << "the failed job's warning was shown";
  expectQuitDone();
}

}  // namespace
}  // namespace kvn::player
