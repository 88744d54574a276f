// Decisions of the control and video windows that need no window: playback flags, titles,
// resize zones and the volume knob.
#include <gtest/gtest.h>

#include "player/shell/media_title.h"
#include "player/shell/playback_flags.h"
#include "player/shell/resize_zone.h"
#include "player/shell/slider_math.h"

namespace kvn::player {
namespace {

PlaybackFlags flags(bool playing, bool stopped, bool bPause, bool just_started) {
  return {playing, stopped, bPause, just_started};
}

TEST(PlaybackFlagsTest, EachOperationChangesTheFlagsAsTheTransportTableSays) {
  enum class Op { play, stop, pause, openEnd };
  struct Case {
    const char* name;
    PlaybackFlags before;
    Op op;
    bool open;
    PlaybackFlags after;
    int acts;  // play: starts the medium; stop: acts; pause: 0 none, 1 pause, 2 resume
  };
  const PlaybackFlags loaded{};
  const Case cases[] = {
      {"play with nothing open", loaded, Op::play, false, flags(true, false, false, false), 0},
      {"play an open medium", loaded, Op::play, true, flags(true, false, false, true), 1},
      {"play after stop", flags(false, true, false, false), Op::play, true,
       flags(true, false, false, true), 1},
      {"stop while playing", flags(true, false, false, true), Op::stop, true,
       flags(false, true, false, true), 1},
      {"stop while paused does nothing", flags(false, false, true, false), Op::stop, true,
       flags(false, false, true, false), 0},
      {"stop with nothing open", flags(true, false, false, false), Op::stop, false,
       flags(true, false, false, false), 0},
      {"pause while playing", flags(true, false, false, false), Op::pause, true,
       flags(false, false, true, false), 1},
      {"pause again resumes", flags(false, false, true, false), Op::pause, true,
       flags(true, false, false, true), 2},
      {"pause after stop does nothing", flags(false, true, false, false), Op::pause, true,
       flags(false, true, false, false), 0},
      {"pause with nothing open", flags(true, false, false, false), Op::pause, false,
       flags(true, false, false, false), 0},
      {"open cancelled while paused", flags(false, false, true, false), Op::openEnd, true,
       flags(true, false, true, false), 0},
      {"pause after a cancelled open pauses again", flags(true, false, true, false), Op::pause,
       true, flags(false, false, true, false), 1},
  };
  for (const Case& c : cases) {
    PlaybackFlags f = c.before;
    int acts = 0;
    switch (c.op) {
      case Op::play:
        acts = playStep(f, c.open) ? 1 : 0;
        break;
      case Op::stop:
        acts = stopStep(f, c.open) ? 1 : 0;
        break;
      case Op::pause:
        acts = static_cast<int>(pauseStep(f, c.open));
        break;
      case Op::openEnd:
        openEndStep(f);
        break;
    }
    EXPECT_EQ(f, c.after) << c.name;
    EXPECT_EQ(acts, c.acts) << c.name;
  }
}

TEST(MediaTitleTest, TheFileTitleKeepsItsExtensionAndTheShownTitleIsCutAtTheFirstDot) {
  struct Case {
    const char* path;
    const char* fileTitle;
    const char* shown;
  };
  for (const Case& c :
       {Case{"/media/films/clip.part1.avi", "clip.part1.avi", "clip"},
        Case{"/music/a.b.c.mp3", "a.b.c.mp3", "a"}, Case{"/media/README", "README", "README"},
        Case{"plain.wav", "plain.wav", "plain"}}) {
    EXPECT_EQ(fileTitleOf(c.path), c.fileTitle) << c.path;
    EXPECT_EQ(shownTitleOf(fileTitleOf(c.path)), c.shown) << c.path;
  }
}

TEST(ResizeZoneTest, ZonesAreTestedInOrderWithStrictEdges) {
  const double w = 5160;
  const double h = 3855;
  struct Case {
    const char* name;
    double x, y;
    HitCode code;
  };
  for (const Case& c :
       {Case{"corner", w - 100, h - 100, HTBOTTOMRIGHT},
        Case{"corner reaches 199 in", w - 199, h - 199, HTBOTTOMRIGHT},
        Case{"corner is strict", w - 200, h - 100, HTBOTTOM},
        Case{"bottom edge 210 from the right", w - 210, h - 100, HTBOTTOM},
        Case{"right edge", w - 100, 500, HTRIGHT},
        Case{"right edge is strict", w - 150, 500, HTCAPTION},
        Case{"right edge just inside", w - 149, 500, HTRIGHT},
        Case{"bottom edge", 500, h - 100, HTBOTTOM},
        Case{"bottom edge is strict", 500, h - 150, HTCAPTION},
        Case{"elsewhere", 2000, 1500, HTCAPTION}, Case{"top-left corner moves", 0, 0, HTCAPTION}}) {
    EXPECT_EQ(resizeZoneAt(c.x, c.y, w, h), c.code) << c.name;
  }
}

TEST(SliderMathTest, TheVolumeKnobSpansZeroToTheBottomOfItsTrack) {
  // Design geometry: track 120 to 720, knob 200 high.
  EXPECT_EQ(volumeForKnobTop(120, 120, 720, 200), 0);
  EXPECT_EQ(volumeForKnobTop(480, 120, 720, 200), -2250);
  EXPECT_EQ(volumeForKnobTop(519, 120, 720, 200), -2494);
  EXPECT_EQ(volumeForKnobTop(520, 120, 720, 200), kKnobBottomVolume);
  EXPECT_EQ(volumeForKnobTop(121, 120, 720, 200), -7);  // -6.25 rounds down
}

}  // namespace
}  // namespace kvn::player
