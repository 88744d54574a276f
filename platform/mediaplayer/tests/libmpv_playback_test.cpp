// Real playback through libmpv, headless: generated clips whose frames carry their number are
// opened, played, paused and sought, and the control's picture is read back from a grab.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/media_player.h"
#include "platform/mediaplayer/tests/eventually.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::mediaplayer {
namespace {

constexpr int kWait = 20000;  // generous: only against hangs

struct Clips {
  test::TempDir dir{"kvn-mpv"};
  std::string clip(const std::string& name, const test::ClipSpec& spec = {}) {
    const auto path = dir / name;
    if (!std::filesystem::exists(path) && !test::makeClip(path, spec)) {
      return {};
    }
    return path.string();
  }
};

class MediaPlayerPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<LibmpvBackend>(LibmpvBackend::Options{"null"});
    engine = backend.get();
    ASSERT_TRUE(engine->isUsable());
    player = std::make_unique<MediaPlayer>(std::move(backend));
    player->resize(320, 240);
    player->show();
  }

  QImage frame() { return player->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The number of the frame on screen; -1 while the control shows no picture (black below the
  // number row, where every frame has its gradient).
  int frameNumber() {
    const QImage image = frame();
    if (qGray(image.pixel(image.width() / 2, image.height() * 3 / 4)) < 40) {
      return -1;
    }
    return test::frameNumberAt(image.constBits(), image.width(), image.height(),
                               static_cast<int>(image.bytesPerLine()));
  }
  void savePicture(const QImage& image, const std::string& name) {
    if (const char* dir = getenv("KORVANE_PICTURE_DIR")) {
      image.save(QString::fromStdString(std::string(dir) + "/" + name));
    }
  }

  Clips clips;
  LibmpvBackend* engine = nullptr;
  std::unique_ptr<MediaPlayer> player;
};

class MediaPlayerContainer : public MediaPlayerPlayback,
                             public ::testing::WithParamInterface<const char*> {
 protected:
  std::string containerClip() {
    const std::string extension = GetParam();
    test::ClipSpec spec;
    if (extension == "mp4") {
      spec.audioCodec = "aac";
    }
    return clips.clip("clip." + extension, spec);
  }
};

TEST_P(MediaPlayerContainer, PlaysToTheEndAndReportsPositionEqualToLength) {
  const std::string file = containerClip();
  ASSERT_FALSE(file.empty());
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open(file);
  ASSERT_EQ(player->FileName(), file) << player->lastError();
  EXPECT_EQ(player->ReadyState(), 4);
  EXPECT_NEAR(player->Duration(), 3.0, 0.1);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0), (QList<QVariant>{0, 2}));

  ASSERT_TRUE(changes.wait(kWait));
  EXPECT_EQ(changes.at(1), (QList<QVariant>{2, 0}));
  EXPECT_EQ(player->CurrentPosition(), player->Duration());
  EXPECT_EQ(player->PlayState(), 0);
  // The last picture stays on screen.
  EXPECT_GE(frameNumber(), 70);

  // Play after the end starts again from the beginning.
  player->Play();
  EXPECT_LT(player->CurrentPosition(), 1.0);
  EXPECT_EQ(player->PlayState(), 2);
}

TEST_P(MediaPlayerContainer, PauseAndRewindAtOneSecondIsNotAnEnd) {
  const std::string file = containerClip();
  ASSERT_FALSE(file.empty());
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open(file);
  ASSERT_TRUE(eventually([&] { return player->CurrentPosition() >= 1.0; }))
      << "player->CurrentPosition() >= 1.0";
  // The player's Stop: pause and go back to the start.
  player->Pause();
  const double stoppedAt = player->CurrentPosition();
  EXPECT_LT(stoppedAt, player->Duration());
  player->setCurrentPosition(0);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_EQ(changes.at(1), (QList<QVariant>{2, 1}));
  ASSERT_TRUE(eventually([&] { return engine->enginePaused(); })) << "engine->enginePaused()";
  ASSERT_TRUE(eventually([&] { return frameNumber() == 0; })) << "frameNumber() == 0";
  // Nothing more is reported while it stands.
  EXPECT_FALSE(changes.wait(1500));
  EXPECT_EQ(player->CurrentPosition(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Clips, MediaPlayerContainer, ::testing::Values("avi", "mp4"));

TEST_F(MediaPlayerPlayback, OpenWithoutAutoStartShowsTheFirstPictureWithoutPlaying) {
  const std::string file = clips.clip("clip.avi");
  ASSERT_FALSE(file.empty());
  player->setAutoStart(false);
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open(file);
  ASSERT_TRUE(player->isOpen()) << player->lastError();
  EXPECT_EQ(player->PlayState(), 0);
  ASSERT_TRUE(eventually([&] { return frameNumber() == 0; })) << "frameNumber() == 0";
  ASSERT_TRUE(eventually([&] { return engine->enginePaused(); })) << "engine->enginePaused()";
  EXPECT_EQ(player->CurrentPosition(), 0.0);
  EXPECT_EQ(changes.count(), 0);
  savePicture(frame(), "first-frame.png");
}

TEST_F(MediaPlayerPlayback, SeekShowsTheFrameAtTheTarget) {
  test::ClipSpec spec;
  spec.fps = 20;  // 1.5 s is frame 30 exactly
  const std::string file = clips.clip("seek.avi", spec);
  ASSERT_FALSE(file.empty());
  player->setAutoStart(false);
  player->Open(file);
  ASSERT_TRUE(player->isOpen()) << player->lastError();
  player->setCurrentPosition(1.5);
  EXPECT_EQ(player->CurrentPosition(), 1.5);
  ASSERT_TRUE(eventually([&] { return frameNumber() == 30; })) << "frameNumber() == 30";
  EXPECT_NEAR(player->CurrentPosition(), 1.5, 0.001);
  player->setCurrentPosition(2.25);
  ASSERT_TRUE(eventually([&] { return frameNumber() == 45; })) << "frameNumber() == 45";
  savePicture(frame(), "seek-1.5s.png");
}

TEST_F(MediaPlayerPlayback, VideoKeepsItsAspectRatioOnBlack) {
  const std::string file = clips.clip("clip.avi");
  player->setAutoStart(false);
  player->resize(480, 240);  // wider than 4:3: bars left and right
  player->Open(file);
  ASSERT_TRUE(player->isOpen());
  ASSERT_TRUE(eventually([&] { return frame().pixel(240, 200) != qRgb(0, 0, 0); }))
      << "frame().pixel(240, 200) != qRgb(0, 0, 0)";
  const QImage image = frame();
  EXPECT_EQ(image.pixel(10, 120), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(470, 120), qRgb(0, 0, 0));
  // The picture is 320 wide in the middle: its number reads from that part.
  const QImage picture = image.copy(80, 0, 320, 240);
  EXPECT_EQ(
      test::frameNumberAt(picture.constBits(), 320, 240, static_cast<int>(picture.bytesPerLine())),
      0);
  savePicture(image, "aspect.png");
}

TEST_F(MediaPlayerPlayback, EndHandlerOpensTheNextMediumInsideTheEvent) {
  // The playlist's way: the end of one medium opens the next from within PlayStateChange.
  test::ClipSpec spec;
  spec.seconds = 1;
  const std::string first = clips.clip("first.avi", spec);
  const std::string second = clips.clip("second.mp4", [] {
    test::ClipSpec s;
    s.seconds = 1;
    s.audioCodec = "aac";
    return s;
  }());
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  std::vector<std::string> ended;
  QObject::connect(player.get(), &MediaPlayer::PlayStateChange, [&](int oldState, int newState) {
    if (oldState == 2 && newState == 0 && player->CurrentPosition() == player->Duration()) {
      ended.push_back(player->FileName());
      if (ended.size() == 1) {
        player->Open(second);
      }
    }
  });
  player->Open(first);
  ASSERT_TRUE(eventually([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended, (std::vector<std::string>{first, second}));
  EXPECT_EQ(player->FileName(), second);
  EXPECT_EQ(player->PlayState(), 0);
}

TEST_F(MediaPlayerPlayback, SoundOnlyMediumPlaysToItsEndOnBlack) {
  test::ClipSpec spec;
  spec.video = false;
  spec.seconds = 1.5;
  const std::string file = clips.clip("sound.wav", spec);
  ASSERT_FALSE(file.empty());
  QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
  player->Open(file);
  ASSERT_TRUE(player->isOpen()) << player->lastError();
  EXPECT_NEAR(player->Duration(), 1.5, 0.05);
  EXPECT_FALSE(player->mediumInfo().hasVideo());
  EXPECT_EQ(frame().pixel(160, 120), qRgb(0, 0, 0));
  ASSERT_TRUE(eventually([&] { return changes.count() == 2; })) << "changes.count() == 2";
  EXPECT_EQ(changes.at(1), (QList<QVariant>{2, 0}));
  EXPECT_EQ(player->CurrentPosition(), player->Duration());
}

// What the control shows after a video when the next medium has no picture of its own (or
// cannot be opened at all): black, never the last picture of the video before it.
TEST_F(MediaPlayerPlayback, NoPictureOfThePreviousMediumStaysAfterASwitch) {
  const std::string video = clips.clip("clip.avi");
  test::ClipSpec soundOnly;
  soundOnly.video = false;
  const std::string sound = clips.clip("sound.wav", soundOnly);
  test::writeFile(clips.dir / "noise.avi", std::string(40000, '\x5a'));
  struct Case {
    const char* name;
    std::string file;
    bool opens;
  };
  const Case cases[] = {{"sound only", sound, true},
                        {"missing file", (clips.dir / "missing.avi").string(), false},
                        {"random bytes", (clips.dir / "noise.avi").string(), false}};
  for (const Case& c : cases) {
    for (const bool autoStart : {true, false}) {
      player->setAutoStart(true);
      player->Open(video);
      ASSERT_TRUE(player->isOpen());
      ASSERT_TRUE(eventually([&] { return frameNumber() > 2; })) << "the video plays";
      player->setAutoStart(autoStart);
      player->Open(c.file);
      EXPECT_EQ(player->isOpen(), c.opens) << c.name;
      EXPECT_EQ(player->lastError().empty(), c.opens) << c.name;
      // Given time to draw whatever the engine still holds, the control stays black.
      QTest::qWait(150);
      EXPECT_EQ(frameNumber(), -1) << c.name << (autoStart ? ", playing" : ", paused");
      EXPECT_EQ(frame().pixel(160, 200), qRgb(0, 0, 0)) << c.name;
    }
  }
}

TEST_F(MediaPlayerPlayback, FullScreenShowsThePicture) {
  const std::string file = clips.clip("clip.avi");
  player->setAutoStart(false);
  player->Open(file);
  ASSERT_TRUE(player->isOpen());
  player->setDisplaySize(3);
  QWidget* view = player->fullScreenWindow();
  ASSERT_NE(view, nullptr);
  // The picture is scaled to fit the screen and centred on black.
  const QSize fitted = QSize(320, 240).scaled(view->size(), Qt::KeepAspectRatio);
  const QRect area(
      QPoint((view->width() - fitted.width()) / 2, (view->height() - fitted.height()) / 2), fitted);
  const QPoint belowNumbers(area.center().x(), area.top() + area.height() * 3 / 4);
  ASSERT_TRUE(eventually([&] { return qGray(view->grab().toImage().pixel(belowNumbers)) > 40; }));
  const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
  savePicture(image, "full-screen.png");
  const QImage picture = image.copy(area);
  EXPECT_EQ(test::frameNumberAt(picture.constBits(), picture.width(), picture.height(),
                                static_cast<int>(picture.bytesPerLine())),
            0);
  if (area.left() > 0) {
    EXPECT_EQ(image.pixel(area.left() / 2, view->height() / 2), qRgb(0, 0, 0));
  }
  if (area.top() > 0) {
    EXPECT_EQ(image.pixel(view->width() / 2, area.top() / 2), qRgb(0, 0, 0));
  }
  player->setDisplaySize(0);
  EXPECT_EQ(player->fullScreenWindow(), nullptr);
}

TEST_F(MediaPlayerPlayback, VolumeInHundredthsOfDecibelReachesTheEngine) {
  struct Case {
    int set;
    int readBack;
    double engineVolume;
    bool muted;
  };
  const Case cases[] = {
      {0, 0, 100.0, false},
      {-2500, -2500, 100.0 * std::pow(10.0, -25.0 / 60.0), false},
      {-6000, -6000, 10.0, false},
      {-10000, -10000, 100.0 * std::pow(10.0, -100.0 / 60.0), true},
      {-20000, -10000, 100.0 * std::pow(10.0, -100.0 / 60.0), true},
      {500, 0, 100.0, false},
  };
  for (const Case& c : cases) {
    player->setVolume(c.set);
    EXPECT_EQ(player->Volume(), c.readBack) << c.set;
    // The engine takes settings asynchronously and reports them back.
    ASSERT_TRUE(eventually([&] {
      return std::abs(engine->engineVolume() - c.engineVolume) < 0.01;
    })) << "std::abs(engine->engineVolume() - c.engineVolume) < 0.01";
    ASSERT_TRUE(eventually([&] { return engine->engineMuted() == c.muted; }))
        << "engine->engineMuted() == c.muted";
  }
}

TEST_F(MediaPlayerPlayback, RateSetsTheEngineSpeed) {
  const std::string file = clips.clip("clip.avi");
  player->setRate(0.5);
  player->Open(file);
  ASSERT_TRUE(player->isOpen());
  EXPECT_EQ(player->Rate(), 0.5);
  ASSERT_TRUE(eventually([&] { return engine->engineSpeed() == 0.5; }))
      << "engine->engineSpeed() == 0.5";
  player->setRate(0);  // refused
  EXPECT_EQ(player->Rate(), 0.5);
  player->setRate(1.25);
  ASSERT_TRUE(eventually([&] { return engine->engineSpeed() == 1.25; }))
      << "engine->engineSpeed() == 1.25";
}

TEST_F(MediaPlayerPlayback, MissingAndCorruptFilesLeaveNothingOpen) {
  const std::string good = clips.clip("clip.avi");
  test::writeFile(clips.dir / "corrupt.avi", std::string(40000, '\x5a'));
  std::string truncated = test::readFile(good).substr(0, 2000);
  test::writeFile(clips.dir / "truncated.avi", truncated);
  const std::string bad[] = {(clips.dir / "missing.avi").string(),
                             (clips.dir / "corrupt.avi").string(), clips.dir.path().string(), ""};
  for (const std::string& file : bad) {
    player->Open(good);
    ASSERT_TRUE(player->isOpen());
    QSignalSpy changes(player.get(), &MediaPlayer::PlayStateChange);
    player->Open(file);
    EXPECT_FALSE(player->isOpen()) << file;
    EXPECT_EQ(player->FileName(), "") << file;
    EXPECT_EQ(player->ReadyState(), 0) << file;
    EXPECT_EQ(player->Duration(), 0.0) << file;
    EXPECT_EQ(player->CurrentPosition(), 0.0) << file;
    EXPECT_FALSE(player->lastError().empty()) << file;
    EXPECT_EQ(player->PlayState(), 0) << file;
    player->Play();
    EXPECT_EQ(player->PlayState(), 0) << file;
    EXPECT_EQ(frame().pixel(160, 120), qRgb(0, 0, 0)) << file;
  }
  // A truncated file either opens or fails cleanly, and a good file opens afterwards.
  player->Open((clips.dir / "truncated.avi").string());
  player->Open(good);
  EXPECT_TRUE(player->isOpen());
}

}  // namespace
}  // namespace kvn::mediaplayer
