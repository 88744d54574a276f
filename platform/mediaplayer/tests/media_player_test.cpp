// The control's rules on the fake backend: play states and the natural end, volume, rate,
// members by dispatch id, mouse events in twips, full screen and the container properties.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "platform/mediaplayer/dispids.h"
#include "platform/mediaplayer/media_player.h"
#include "platform/mediaplayer/tests/eventually.h"
#include "platform/mediaplayer/tests/fake_backend.h"

namespace kvn::mediaplayer {
namespace {

using Change = QList<QVariant>;

MediumInfo clip(double duration) {
  MediumInfo info;
  info.duration = duration;
  info.width = 320;
  info.height = 240;
  return info;
}

class MediaPlayerControl : public ::testing::Test {
 protected:
  MediaPlayerControl() {
    auto backend = std::make_unique<FakeBackend>();
    fake = backend.get();
    fake->addMedium("/media/a.avi", clip(3.0));
    fake->addMedium("/media/b.avi", clip(10.0));
    fake->failOpen("/media/broken.avi", "Failed to recognize file format.");
    player = std::make_unique<MediaPlayer>(std::move(backend));
    player->resize(320, 240);
  }

  FakeBackend* fake = nullptr;
  std::unique_ptr<MediaPlayer> player;
};

TEST_F(MediaPlayerControl, NothingOpenAtFirstAndTransportDoesNothing) {
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  EXPECT_EQ(player->FileName(), "");
  EXPECT_EQ(player->ReadyState(), 0);
  EXPECT_EQ(player->Duration(), 0.0);
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_TRUE(player->AutoStart());
  player->Play();
  player->Pause();
  player->setCurrentPosition(2);
  EXPECT_EQ(player->PlayState(), 0);
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(MediaPlayerControl, OpenWithAutoStartPlaysAndWithoutItWaits) {
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open("/media/a.avi");
  EXPECT_EQ(player->FileName(), "/media/a.avi");
  EXPECT_EQ(player->ReadyState(), 4);
  EXPECT_EQ(player->Duration(), 3.0);
  EXPECT_TRUE(fake->isPlaying());
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0), (Change{0, 2}));

  player->setAutoStart(false);
  player->Open("/media/b.avi");
  EXPECT_EQ(changes.at(1), (Change{2, 0}));  // the old medium stops
  EXPECT_EQ(changes.count(), 2);
  EXPECT_FALSE(fake->isPlaying());
  EXPECT_EQ(player->PlayState(), 0);
  EXPECT_EQ(player->Duration(), 10.0);
  player->Play();
  EXPECT_EQ(changes.at(2), (Change{0, 2}));
  EXPECT_TRUE(fake->isPlaying());
}

TEST_F(MediaPlayerControl, NaturalEndReportsPositionEqualToDurationAndStopDoesNot) {
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open("/media/a.avi");
  fake->advance(1.0);
  EXPECT_EQ(player->CurrentPosition(), 1.0);

  // Stop as the player does it: pause, rewind.
  player->Pause();
  player->setCurrentPosition(0);
  EXPECT_EQ(changes.last(), (Change{2, 1}));
  fake->advance(5.0);
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_EQ(changes.count(), 2);

  player->Play();
  fake->advance(2.5);
  EXPECT_EQ(player->CurrentPosition(), 2.5);
  fake->advance(2.5);
  EXPECT_EQ(changes.last(), (Change{2, 0}));
  EXPECT_EQ(player->CurrentPosition(), player->Duration());
  EXPECT_EQ(player->PlayState(), 0);
  EXPECT_EQ(player->FileName(), "/media/a.avi");  // still open, at its end

  // Play again starts from the beginning.
  player->Play();
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_TRUE(fake->isPlaying());
}

TEST_F(MediaPlayerControl, EndHandlerMayOpenTheNextMedium) {
  // The video window's end-of-medium rule: old 2, new 0 and Duration == CurrentPosition.
  int advanced = 0;
  QObject::connect(player.get(), &MediaPlayer::PlayStateChange, [&](int oldState, int newState) {
    if (oldState == 2 && newState == 0 && player->Duration() == player->CurrentPosition()) {
      ++advanced;
      player->Open("/media/b.avi");
    }
  });
  player->Open("/media/a.avi");
  player->Open("/media/a.avi");  // replacing a playing medium is no natural end
  EXPECT_EQ(advanced, 0);
  fake->advance(3.0);
  EXPECT_EQ(advanced, 1);
  EXPECT_EQ(player->FileName(), "/media/b.avi");
  EXPECT_EQ(player->PlayState(), 2);
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_EQ(player->Duration(), 10.0);
}

TEST_F(MediaPlayerControl, FailedOpenLeavesNothingOpen) {
  player->Open("/media/a.avi");
  for (const std::string file : {"/media/broken.avi", "/media/missing.avi", ""}) {
    QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
    player->Open(file);
    EXPECT_EQ(player->FileName(), "") << file;
    EXPECT_EQ(player->ReadyState(), 0) << file;
    EXPECT_EQ(player->Duration(), 0.0) << file;
    EXPECT_FALSE(player->lastError().empty()) << file;
    player->Play();
    EXPECT_EQ(player->PlayState(), 0) << file;
    player->Open("/media/a.avi");
  }
  player->Open("/media/broken.avi");
  EXPECT_EQ(player->lastError(), "Failed to recognize file format.");
  player->Open("/media/a.avi");
  EXPECT_EQ(player->lastError(), "");
}

TEST_F(MediaPlayerControl, RateIsMediaTimePerRealSecond) {
  player->Open("/media/b.avi");
  player->setRate(0.5);
  fake->advance(2.0);
  EXPECT_DOUBLE_EQ(player->CurrentPosition(), 1.0);
  player->setRate(2.0);
  fake->advance(2.0);
  EXPECT_DOUBLE_EQ(player->CurrentPosition(), 5.0);
  for (double refused : {0.0, -1.0, 1000.0, std::nan("")}) {
    player->setRate(refused);
    EXPECT_EQ(player->Rate(), 2.0);
  }
  EXPECT_EQ(fake->speed(), 2.0);
  // The rate holds across media.
  player->Open("/media/a.avi");
  EXPECT_EQ(fake->speed(), 2.0);
}

TEST_F(MediaPlayerControl, VolumeIsClampedAndSilenceMutes) {
  struct Case {
    int set, readBack;
    bool muted;
  };
  for (const Case& c :
       {Case{-2500, -2500, false}, Case{-2494, -2494, false}, Case{-10000, -10000, true},
        Case{-12000, -10000, true}, Case{300, 0, false}, Case{0, 0, false}}) {
    player->setVolume(c.set);
    EXPECT_EQ(player->Volume(), c.readBack) << c.set;
    EXPECT_EQ(fake->volume(), c.readBack) << c.set;
    EXPECT_EQ(fake->muted(), c.muted) << c.set;
  }
}

TEST_F(MediaPlayerControl, MembersByDispatchId) {
  DispatchValue value;
  ASSERT_TRUE(player->call(dispid::kOpen, {DispatchValue::fromString("/media/b.avi")}));
  ASSERT_TRUE(player->getProperty(dispid::kFileName, &value));
  EXPECT_EQ(value.toString(), "/media/b.avi");
  ASSERT_TRUE(player->getProperty(dispid::kReadyState, &value));
  EXPECT_EQ(value.toLong(), 4);
  ASSERT_TRUE(player->getProperty(dispid::kDuration, &value));
  EXPECT_EQ(value.toDouble(), 10.0);

  ASSERT_TRUE(player->putProperty(dispid::kVolume, DispatchValue::fromLong(-2500)));
  ASSERT_TRUE(player->getProperty(dispid::kVolume, &value));
  EXPECT_EQ(value.toLong(), -2500);
  ASSERT_TRUE(player->putProperty(dispid::kRate, DispatchValue::fromDouble(0.25)));
  EXPECT_EQ(player->Rate(), 0.25);
  ASSERT_TRUE(player->putProperty(dispid::kAutoStart, DispatchValue::fromLong(0)));
  ASSERT_TRUE(player->getProperty(dispid::kAutoStart, &value));
  EXPECT_EQ(value.toLong(), 0);
  ASSERT_TRUE(player->putProperty(dispid::kAutoStart, DispatchValue::fromBool(true)));
  ASSERT_TRUE(player->getProperty(dispid::kAutoStart, &value));
  EXPECT_EQ(value.toLong(), -1);  // an automation True

  ASSERT_TRUE(player->putProperty(dispid::kCurrentPosition, DispatchValue::fromDouble(4.5)));
  ASSERT_TRUE(player->getProperty(dispid::kCurrentPosition, &value));
  EXPECT_EQ(value.toDouble(), 4.5);
  ASSERT_TRUE(player->call(dispid::kPause, {}));
  EXPECT_EQ(player->PlayState(), 1);
  ASSERT_TRUE(player->call(dispid::kPlay, {}));
  EXPECT_EQ(player->PlayState(), 2);
  ASSERT_TRUE(player->putProperty(dispid::kCursorType, DispatchValue::fromLong(1)));
  EXPECT_EQ(player->cursor().shape(), Qt::SizeAllCursor);
  ASSERT_TRUE(player->putProperty(dispid::kCursorType, DispatchValue::fromLong(0)));
  EXPECT_EQ(player->cursor().shape(), Qt::ArrowCursor);
  ASSERT_TRUE(player->getProperty(dispid::kCursorType, &value));
  EXPECT_EQ(value.toLong(), 0);

  // Wrong ids, kinds and values are refused.
  EXPECT_FALSE(player->getProperty(4242, &value));
  EXPECT_FALSE(player->getProperty(dispid::kPlay, &value));
  EXPECT_FALSE(player->putProperty(dispid::kDuration, DispatchValue::fromDouble(1)));
  EXPECT_FALSE(player->putProperty(dispid::kReadyState, DispatchValue::fromLong(1)));
  EXPECT_FALSE(player->putProperty(dispid::kVolume, DispatchValue::fromString("loud")));
  EXPECT_FALSE(player->call(dispid::kPlay, {DispatchValue::fromLong(1)}));
  EXPECT_FALSE(player->call(dispid::kOpen, {}));
  EXPECT_FALSE(player->call(dispid::kShowDialog, {DispatchValue::fromLong(7)}));
  EXPECT_FALSE(player->call(dispid::kVolume, {}));
  EXPECT_EQ(player->Volume(), -2500);
}

TEST_F(MediaPlayerControl, SeeksAreClampedToTheMedium) {
  player->setAutoStart(false);
  player->Open("/media/a.avi");
  player->setCurrentPosition(-4);
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  player->setCurrentPosition(99);
  EXPECT_EQ(player->CurrentPosition(), 3.0);
  player->setCurrentPosition(1.25);
  EXPECT_EQ(player->CurrentPosition(), 1.25);
}

TEST_F(MediaPlayerControl, MouseEventsCarryButtonShiftAndTwips) {
  player->show();
  QSignalSpy downs(player.get(), &MediaPlayer::MouseDown);
  QSignalSpy moves(player.get(), &MediaPlayer::MouseMove);
  QSignalSpy ups(player.get(), &MediaPlayer::MouseUp);
  QTest::mousePress(player.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseRelease(player.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mousePress(player.get(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                    QPoint(300, 200));
  QTest::mouseMove(player.get(), QPoint(40, 50));
  ASSERT_EQ(downs.count(), 2);
  EXPECT_EQ(downs.at(0), (Change{1, 0, 150.0f, 300.0f}));
  EXPECT_EQ(downs.at(1), (Change{2, 3, 4500.0f, 3000.0f}));
  ASSERT_EQ(ups.count(), 1);
  EXPECT_EQ(ups.at(0), (Change{1, 0, 150.0f, 300.0f}));
  ASSERT_GE(moves.count(), 1);
  EXPECT_EQ(moves.last().at(2).toFloat(), 600.0f);
  EXPECT_EQ(moves.last().at(3).toFloat(), 750.0f);
}

TEST_F(MediaPlayerControl, GotFocusWhenTheControlTakesTheFocus) {
  player->show();
  player->activateWindow();
  QSignalSpy focus(player.get(), &MediaPlayer::GotFocus);
  player->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(eventually([&] { return focus.count() >= 1; })) << "focus.count() >= 1";
}

TEST_F(MediaPlayerControl, FullScreenOnTheScreenOfTheWindowUntilLeft) {
  player->move(60, 40);
  player->show();
  player->Open("/media/a.avi");
  player->setDisplaySize(3);
  EXPECT_EQ(player->DisplaySize(), 3);
  QWidget* view = player->fullScreenWindow();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->geometry(), player->screen()->geometry());
  // Its picture is the control's, and its mouse input is the control's.
  QSignalSpy downs(player.get(), &MediaPlayer::MouseDown);
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
  ASSERT_EQ(downs.count(), 1);
  // In twips relative to the control, so that "control + x, y" is the pointer.
  const QPoint relative = player->mapFromGlobal(view->mapToGlobal(QPoint(100, 10)));
  EXPECT_NE(relative, QPoint(100, 10));
  EXPECT_EQ(downs.at(0), (Change{2, 0, relative.x() * 15.0f, relative.y() * 15.0f}));
  EXPECT_NE(view->grab().toImage().pixel(view->width() / 2, view->height() / 2), qRgb(0, 0, 0));

  player->setDisplaySize(4);
  EXPECT_EQ(player->DisplaySize(), 4);
  EXPECT_EQ(player->fullScreenWindow(), nullptr);

  player->setDisplaySize(3);
  QTest::keyClick(player->fullScreenWindow(), Qt::Key_Escape);
  EXPECT_EQ(player->DisplaySize(), 0);
  EXPECT_EQ(player->fullScreenWindow(), nullptr);

  player->setDisplaySize(9);  // not a display size
  EXPECT_EQ(player->DisplaySize(), 0);
}

TEST_F(MediaPlayerControl, HiddenContainerShowsAgainOnOpenAndPlay) {
  QWidget form;
  form.resize(400, 300);
  player->setParent(&form);
  form.show();
  player->setWidth(5160);
  player->setHeight(3855);
  EXPECT_EQ(player->Width(), 5160);
  EXPECT_EQ(player->Height(), 3855);
  EXPECT_EQ(player->size(), QSize(344, 257));

  player->setContainerVisible(false);
  EXPECT_FALSE(player->isVisible());
  EXPECT_FALSE(player->ContainerVisible());
  player->Open("/media/a.avi");
  EXPECT_TRUE(player->isVisible());

  player->Pause();
  player->setContainerVisible(false);  // the player's Stop
  EXPECT_FALSE(player->isVisible());
  player->Play();
  EXPECT_TRUE(player->isVisible());

  // While it plays, the picture stays (the video window hides the control on activation).
  player->setContainerVisible(false);
  EXPECT_TRUE(player->isVisible());
  EXPECT_FALSE(player->ContainerVisible());
  player->setContainerVisible(true);
  EXPECT_TRUE(player->ContainerVisible());

  // A failed open keeps it hidden: there is nothing to show.
  player->Pause();
  player->setContainerVisible(false);
  player->Open("/media/missing.avi");
  EXPECT_FALSE(player->isVisible());
  player->setParent(nullptr);
}

}  // namespace
}  // namespace kvn::mediaplayer
