// Pictures of the player's windows as a user sees them: the skinned control window collapsed
// and expanded, and the video window playing a real clip. Saved as PNG under the build's
// test-pictures folder for a person to look at; the checks make sure they are not blank.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "platform/mediaplayer/libmpv_backend.h"
#include "player/shell/options_record.h"
#include "player/shell/record_file.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/fixture_clips.h"

#include <set>

namespace kvn::player {
namespace {

using test::PlayerWindows;

int distinctColors(const QImage& image) {
  std::set<QRgb> colors;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      colors.insert(image.pixel(x, y));
    }
  }
  return static_cast<int>(colors.size());
}

TEST(ScreenshotTest, ControlWindowCollapsedAndExpanded) {
  for (const char* skin : {"", "Ember"}) {
    PlayerWindows w;
    w.copyBuiltSkins();
    {
      RecordFile options(w.options(), RecordFile::kOptionsLength);
      options.write(opt_skin_name, skin);
      options.write(opt_volume_top, "300");
    }
    const std::string clip = w.addMedium("Big Buck Bunny.trailer.avi", 33);
    ASSERT_TRUE(w.load(clip));
    const std::vector<std::string> media{clip, w.addMedium("Concert - Live.mp3", 61),
                                         w.addMedium("holiday.avi", 12)};
    w.form4->Form_OLEDragDrop(media, 1, 0, 0, 0);  // dropped together: listed last to first
    w.form4->List1.setListIndex(2);
    w.form4->Show();
    const std::string name = std::string("control-window") + (*skin ? "-" : "") +
                             (*skin ? std::string(skin) : std::string());
    QImage collapsed = forms::renderForm(*w.form4);
    test::savePicture(*w.form4, name + "-collapsed");
    EXPECT_EQ(collapsed.size(), QSize(342, 57));
    EXPECT_GT(distinctColors(collapsed), 40);
    w.form4->Picture15_Click();
    QImage expanded = forms::renderForm(*w.form4);
    test::savePicture(*w.form4, name + "-expanded");
    EXPECT_EQ(expanded.height(), 171);
    w.form4->Picture2_MouseMove();  // the Play button lit under the pointer
    test::savePicture(*w.form4, name + "-hover");
  }
}

TEST(ScreenshotTest, VideoWindowPlayingAClip) {
  kvn::test::TempDir clips;
  const auto clip = clips / "clip.part1.avi";
  // A colourful test picture with a tone, wider than the window, as a user's film would be.
  ASSERT_EQ(kvn::test::runCommand(
                "ffmpeg -nostdin -hide_banner -loglevel error -y"
                " -f lavfi -i testsrc2=size=640x360:rate=25:duration=3"
                " -f lavfi -i sine=frequency=440:duration=3 -c:v mpeg4 -q:v 3 -c:a pcm_s16le " +
                kvn::test::shellQuote(clip.string())),
            0);
  PlayerWindows w(std::make_unique<mediaplayer::LibmpvBackend>(
      mediaplayer::LibmpvBackend::Options{.audioOutput = "null"}));
  w.copyBuiltSkins();
  {
    RecordFile options(w.options(), RecordFile::kOptionsLength);
    options.write(opt_auto_start, "1");
  }
  w.form1->Show();
  w.form1->Form_Activate();
  ASSERT_TRUE(w.load(clip.string()));
  w.form4->Show();
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  EXPECT_EQ(w.form4->FilmShortFile, "clip.part1.avi");
  EXPECT_EQ(w.form4->Label1.Caption(), "clip");
  QElapsedTimer guard;
  guard.start();
  while (player.CurrentPosition() < 1.0 && guard.elapsed() < 20000) {
    QTest::qWait(20);
  }
  ASSERT_GE(player.CurrentPosition(), 1.0) << "the clip does not play";
  QTest::qWait(50);
  const QImage picture = forms::renderForm(*w.form1);
  test::savePicture(*w.form1, "video-window-playing");
  EXPECT_EQ(picture.size(), QSize(344, 257));
  EXPECT_GT(distinctColors(picture), 8);
  w.form4->Picture9_Click();
  // The pause settles on a frame: wait until two readings agree (bounded against a hang).
  double paused = -1;
  guard.restart();
  while (player.CurrentPosition() != paused && guard.elapsed() < 20000) {
    paused = player.CurrentPosition();
    QTest::qWait(100);
  }
  QTest::qWait(300);
  EXPECT_DOUBLE_EQ(player.CurrentPosition(), paused);
  w.form4->Picture9_Click();
  w.form4->Picture8_Click();
  EXPECT_DOUBLE_EQ(player.CurrentPosition(), 0.0);
}

}  // namespace
}  // namespace kvn::player
