// The control's own dialogs: statistics of the open medium and the options, reached through
// ShowDialog and answered the way a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "platform/mediaplayer/dispids.h"
#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/media_player.h"
#include "platform/mediaplayer/options_dialog.h"
#include "platform/mediaplayer/statistics_dialog.h"
#include "platform/mediaplayer/tests/eventually.h"
#include "platform/mediaplayer/tests/fake_backend.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::mediaplayer {
namespace {

// Writes a picture only when the environment variable names a directory, so an ordinary run leaves
// no files behind.
void savePicture(QWidget& widget, const std::string& name) {
  if (const char* dir = getenv("KORVANE_PICTURE_DIR")) {
    widget.grab().save(QString::fromStdString(std::string(dir) + "/" + name));
  }
}

// Runs `answer` on the modal dialog once it is up.
void whenModal(std::function<void(QDialog&)> answer) {
  // ShowDialog blocks in the dialog's own event loop, so whenModal has to be called before it: the
  // zero timer fires once that loop runs and then finds the dialog active. The callback is copied
  // into the lambda because this function has returned by then.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    answer(*dialog);
  });
}

// Clicks the real button, so the dialog's signal connections are tested as well. A failed
// assertion leaves only this function; the caller goes on.
void press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  box->button(which)->click();
}

TEST(MediaPlayerStatistics, ShowsTheOpenMedium) {
  test::TempDir dir;
  const auto file = dir / "stats.avi";
  ASSERT_TRUE(test::makeClip(file));
  MediaPlayer player(std::make_unique<LibmpvBackend>(LibmpvBackend::Options{"null"}));
  // Opened paused, the medium stays at the 1.5 seconds set below, which lets the Position row be
  // compared exactly.
  player.setAutoStart(false);
  player.Open(file.string());
  ASSERT_TRUE(player.isOpen()) << player.lastError();
  player.setCurrentPosition(1.5);

  StatisticsDialog dialog(player);
  // The engine reports the streams' details as it starts them; the dialog refreshes itself.
  ASSERT_TRUE(eventually([&] { return dialog.rowText("Frame size") == QString("320 x 240"); }))
      << "dialog.rowText(\"Frame size\") == QString(\"320 x 240\")";
  ASSERT_TRUE(eventually([&] {
    return dialog.rowText("Sound") == QString("44100 Hz, 2 channels");
  })) << "dialog.rowText(\"Sound\") == QString(\"44100 Hz, 2 channels\")";
  EXPECT_EQ(dialog.rowText("File"), "stats.avi");
  EXPECT_EQ(dialog.rowText("Format"), "avi");
  EXPECT_EQ(dialog.rowText("Frame size"), "320 x 240");
  EXPECT_EQ(dialog.rowText("Frame rate"), "25.000 frames/s");
  // The audio group has a row with this caption too; the check expects the video row to be found
  // first.
  EXPECT_TRUE(dialog.rowText("Codec").contains("mpeg4")) << dialog.rowText("Codec").toStdString();
  EXPECT_EQ(dialog.rowText("Sound"), "44100 Hz, 2 channels");
  EXPECT_EQ(dialog.rowText("Position"), "00:01.5 / 00:03.0");
  dialog.show();
  savePicture(dialog, "statistics.png");
}

// No waiting is needed here: the dialog's constructor fills the rows itself.
TEST(MediaPlayerStatistics, SaysWhenNothingIsOpen) {
  MediaPlayer player(std::make_unique<FakeBackend>());
  StatisticsDialog dialog(player);
  EXPECT_EQ(dialog.rowText("File"), "No medium is open.");
  EXPECT_EQ(dialog.rowText("Frame size"), "-");
}

TEST(MediaPlayerStatistics, TextsOfPositionsAndBitRates) {
  // Covers both forms: 65.24 is 1 minute and 5.24 seconds, shown without hours and with one
  // decimal, while 3725 is 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(positionText(65.24, 3725), "01:05.2 / 1:02:05.0");
  EXPECT_EQ(positionText(-1, 0), "00:00.0 / 00:00.0");
  EXPECT_EQ(bitRateText(0), "-");
  EXPECT_EQ(bitRateText(128000), "128 kbit/s");
  // 1.536 rounds to 1.54 at two decimals.
  EXPECT_EQ(bitRateText(1536000), "1.54 Mbit/s");
}

TEST(MediaPlayerShowDialog, StatisticsRunsModallyUntilClosed) {
  MediaPlayer player(std::make_unique<FakeBackend>());
  bool seen = false;
  whenModal([&](QDialog& dialog) {
    seen = qobject_cast<StatisticsDialog*>(&dialog) != nullptr;
    press(dialog, QDialogButtonBox::Close);
  });
  // The call returns only after the callback has closed the dialog, so seen is settled by the next
  // line.
  EXPECT_TRUE(player.call(dispid::kShowDialog, {DispatchValue::fromLong(1)}));
  EXPECT_TRUE(seen);
}

// The test framework builds a new fixture for each test, so each one starts with volume 0 and rate
// 1.
class MediaPlayerOptions : public ::testing::Test {
 protected:
  MediaPlayerOptions() : player(std::make_unique<FakeBackend>()) {}
  MediaPlayer player;
};

TEST(MediaPlayerShowDialog, OverTheFullScreenPictureWhileItIsShown) {
  MediaPlayer player(std::make_unique<FakeBackend>());
  player.show();
  player.setDisplaySize(3);
  QWidget* owner = nullptr;
  whenModal([&](QDialog& dialog) {
    // Noted while the dialog is up, because it cannot be asked for its parent once ShowDialog has
    // returned.
    owner = dialog.parentWidget();
    press(dialog, QDialogButtonBox::Cancel);
  });
  EXPECT_TRUE(player.ShowDialog(2));
  EXPECT_EQ(owner, player.fullScreenWindow());
  // No callback is queued for this call: an unknown number opens no dialog that would need an
  // answer.
  EXPECT_FALSE(player.ShowDialog(3));
}

TEST_F(MediaPlayerOptions, OkAppliesVolumeAndRate) {
  player.setVolume(-2500);
  whenModal([&](QDialog& dialog) {
    // A cast to a reference throws when the dialog is of another type, so the lines below can rely
    // on the options widgets.
    auto& options = dynamic_cast<OptionsDialog&>(dialog);
    EXPECT_EQ(options.volumeSlider()->value(), -25);
    EXPECT_FALSE(options.muteBox()->isChecked());
    EXPECT_EQ(options.rateBox()->value(), 1.0);
    options.volumeSlider()->setValue(-12);
    options.rateBox()->setValue(0.75);
    options.show();
    savePicture(options, "options.png");
    press(dialog, QDialogButtonBox::Ok);
  });
  EXPECT_TRUE(player.ShowDialog(2));
  // The slider's -12 decibels times 100.
  EXPECT_EQ(player.Volume(), -1200);
  EXPECT_EQ(player.Rate(), 0.75);
}

TEST_F(MediaPlayerOptions, MuteSilencesAndCancelChangesNothing) {
  whenModal([&](QDialog& dialog) {
    auto& options = dynamic_cast<OptionsDialog&>(dialog);
    options.muteBox()->setChecked(true);
    EXPECT_FALSE(options.volumeSlider()->isEnabled());
    // Apply leaves the dialog open, so its effect is checked here, before the further edits that
    // Cancel drops.
    press(dialog, QDialogButtonBox::Apply);
    EXPECT_EQ(player.Volume(), MediaPlayer::kSilent);
    options.muteBox()->setChecked(false);
    options.rateBox()->setValue(2.0);
    press(dialog, QDialogButtonBox::Cancel);
  });
  player.ShowDialog(2);
  // The applied mute survives Cancel, while the later unmuting and the rate of 2.0 never left the
  // dialog's widgets.
  EXPECT_EQ(player.Volume(), MediaPlayer::kSilent);
  EXPECT_EQ(player.Rate(), 1.0);

  // A muted control opens its options muted.
  OptionsDialog again(player);
  EXPECT_TRUE(again.muteBox()->isChecked());
}

}  // namespace
}  // namespace kvn::mediaplayer
