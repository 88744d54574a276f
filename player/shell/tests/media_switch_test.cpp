// The player going from one medium to the next through its playlist, on real playback: after a
// video, a medium without a picture shows black (never the video's last picture), a file that
// cannot be played is told on the control window and the playlist goes on to the next entry,
// and a playlist with nothing playable stops after one pass.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/tests/eventually.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::player {
namespace {

using mediaplayer::eventually;

// The number drawn on the frame the video window shows; -1 when it shows no picture.
int shownFrame(Form1& video) {
  const QImage image = video.MediaPlayer1().grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (qGray(image.pixel(image.width() / 2, image.height() * 3 / 4)) < 40) {
    return -1;
  }
  return kvn::test::frameNumberAt(image.constBits(), image.width(), image.height(),
                                  static_cast<int>(image.bytesPerLine()));
}

class MediaSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<test::PlayerWindows>(
        std::make_unique<mediaplayer::LibmpvBackend>(mediaplayer::LibmpvBackend::Options{"null"}));
    ASSERT_TRUE(w->load());
    w->form1->Show();
    w->form1->Form_Activate();
    w->form4->Show();
    w->form1->MediaPlayer1().setAutoStart(true);
  }
  // Puts files into the playlist in this order (each drop goes in after the current row).
  void playlist(const std::vector<std::string>& files) {
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
      w->form4->Form_OLEDragDrop({*file}, 0, 0, 0, 0);
    }
  }
  void doubleClickRow(int row) {
    w->form4->List1.setListIndex(row);
    w->form4->List1_DblClick();
  }
  mediaplayer::MediaPlayer& player() { return w->form1->MediaPlayer1(); }

  std::unique_ptr<test::PlayerWindows> w;
};

TEST_F(MediaSwitchTest, AfterAVideoTheNextEntryShowsNoStalePictureAndAFailureIsToldAndSkipped) {
  kvn::test::ClipSpec shortVideo;
  shortVideo.seconds = 1.0;
  const std::string video = (w->folder / "video.avi").string();
  ASSERT_TRUE(kvn::test::makeClip(video, shortVideo));
  kvn::test::ClipSpec soundOnly;
  soundOnly.video = false;
  soundOnly.seconds = 0.5;
  const std::string sound = (w->folder / "sound.wav").string();
  ASSERT_TRUE(kvn::test::makeClip(sound, soundOnly));
  const std::string noise = (w->folder / "noise.avi").string();
  kvn::test::writeFile(noise, std::string(40000, '\x5a'));
  const std::string after = (w->folder / "after.avi").string();
  ASSERT_TRUE(kvn::test::makeClip(after, shortVideo));

  struct Case {
    const char* name;
    std::string file;
    bool plays;
  };
  const Case cases[] = {{"sound only", sound, true},
                        {"missing file", (w->folder / "missing.avi").string(), false},
                        {"random bytes", noise, false}};
  for (const Case& c : cases) {
    w->form4->clear_playlist_Click();
    playlist({video, c.file, after});
    doubleClickRow(0);
    ASSERT_TRUE(eventually([&] { return shownFrame(*w->form1) >= 0; })) << "the video plays";
    w->form4->Timer1_Timer();  // the time display runs while it plays
    // The video ends by itself; the control window opens the next entry.
    ASSERT_TRUE(eventually([&] { return w->form4->playlistCurrent() >= 2; })) << c.name;
    EXPECT_EQ(shownFrame(*w->form1), -1) << c.name << ": no picture of the video stays";
    if (c.plays) {
      EXPECT_EQ(player().FileName(), c.file) << c.name;
      EXPECT_EQ(w->form4->Label1.Caption(), "sound");
    } else {
      EXPECT_EQ(w->form4->Label1.Caption(),
                "Cannot play: " + std::filesystem::path(c.file).filename().string())
          << c.name;
      EXPECT_NE(w->form4->Label1.ToolTipText().find(player().lastError()), std::string::npos);
      EXPECT_FALSE(player().lastError().empty());
      EXPECT_EQ(w->form4->Label2.Caption(), "00:00:00") << "the time display starts again";
    }
    // Either way the playlist goes on to the entry after it.
    ASSERT_TRUE(eventually([&] { return player().FileName() == after; })) << c.name;
    EXPECT_EQ(w->form4->playlistCurrent(), 3);
    EXPECT_EQ(w->form4->Label1.Caption(), "after");
  }
}

TEST(MediaSwitchPassTest, APlaylistWithNothingPlayableStopsAfterOnePass) {
  test::PlayerWindows w;  // the fake backend opens only the media it was given
  ASSERT_TRUE(w.load());
  for (const char* name : {"c.avi", "b.avi", "a.avi"}) {
    w.form4->Form_OLEDragDrop({(w.folder / name).string()}, 0, 0, 0, 0);
  }
  ASSERT_TRUE(w.form4->playlistRepeat()) << "repeat is on by default";
  w.form4->List1.setListIndex(1);
  w.form4->List1_DblClick();
  // Each failure goes on to the next entry, round to the one before the first.
  ASSERT_TRUE(eventually([&] { return w.fake->openCount() >= 3; }));
  QTest::qWait(2000);  // a fourth open would have come by now
  EXPECT_EQ(w.fake->openCount(), 3);
  EXPECT_EQ(w.form4->playlistCurrent(), 1);
  EXPECT_EQ(w.form4->Label1.Caption(), "Cannot play: a.avi");
}

}  // namespace
}  // namespace kvn::player
