// Pictures of the player's windows as a user sees them: the skinned control window collapsed
// and expanded, and the video window playing a real clip. Saved as PNG under the build's
// test-pictures folder for a person to look at; the checks look for what a user would miss:
// every button drawn, texts that fit their places, the film's picture in the video window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "platform/mediaplayer/libmpv_backend.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/fixture_clips.h"

namespace kvn::player {
namespace {

using test::PlayerWindows;

// Whether the rectangle of the image holds a picture rather than one flat colour.
bool drawnIn(const QImage& image, const QRect& area) {
  const QRgb first = image.pixel(area.topLeft());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) != first) {
        return true;
      }
    }
  }
  return false;
}

// Whether a text in the control's font fits the control's width.
bool fits(const forms::Control& control, const std::string& text) {
  const QWidget* widget = control.widget();
  const QRect ink = widget->fontMetrics().boundingRect(QString::fromStdString(text));
  return ink.width() <= widget->contentsRect().width();
}

// The buttons of the control window, each drawn from its skin picture.
void expectEveryButtonDrawn(Form4& form, const QImage& image, const std::string& name) {
  for (int number : {1, 2, 3, 4, 5, 6, 10, 12, 13, 14, 15, 16}) {
    forms::PictureBox& box = form.picture(number);
    const QRect area = box.widget()->geometry().intersected(image.rect());
    EXPECT_FALSE(box.Picture().isNull()) << name << ": Picture" << number << " has no picture";
    EXPECT_TRUE(drawnIn(image, area)) << name << ": Picture" << number << " is blank";
  }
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
    expectEveryButtonDrawn(*w.form4, collapsed, name);
    EXPECT_EQ(w.form4->Label1.Caption(), "Big Buck Bunny");
    EXPECT_TRUE(fits(w.form4->Label1, w.form4->Label1.Caption())) << name;
    EXPECT_TRUE(fits(w.form4->Label2, "00:00:00")) << name;
    EXPECT_TRUE(fits(w.form4->Command1, "Begin")) << name;
    EXPECT_TRUE(fits(w.form4->Command2, "End")) << name;
    EXPECT_TRUE(fits(w.form4->Text1, "00")) << name;
    w.form4->Picture15_Click();
    QImage expanded = forms::renderForm(*w.form4);
    test::savePicture(*w.form4, name + "-expanded");
    EXPECT_EQ(expanded.height(), 171);
    expectEveryButtonDrawn(*w.form4, expanded, name + " expanded");
    EXPECT_TRUE(drawnIn(expanded, w.form4->Picture17.widget()->geometry())) << "the grip";
    for (int row = 0; row < w.form4->List1.ListCount(); ++row) {
      EXPECT_TRUE(fits(w.form4->List1, w.form4->List1.List(row))) << name << " row " << row;
    }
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
  // The 16:9 picture fills the window's width, on black above and below it.
  const int pictureHeight = 344 * 360 / 640;
  const int bar = (257 - pictureHeight) / 2;
  EXPECT_FALSE(drawnIn(picture, QRect(0, 0, 344, bar - 2))) << "black above the picture";
  EXPECT_EQ(picture.pixel(172, bar / 2), qRgb(0, 0, 0));
  EXPECT_TRUE(drawnIn(picture, QRect(0, bar + 2, 344, pictureHeight - 4))) << "the film shows";
  EXPECT_FALSE(drawnIn(picture, QRect(0, 257 - bar + 2, 344, bar - 4))) << "black below it";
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
