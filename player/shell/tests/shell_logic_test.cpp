// Decisions of the control and video windows that need no window: playback flags, titles,
// resize zones, the slider thumbs, the playlist file, key bindings and the schedule.
#include <gtest/gtest.h>

#include "player/records/record_file.h"
#include "player/shell/key_bindings.h"
#include "player/shell/media_title.h"
#include "player/shell/playback_flags.h"
#include "player/shell/playlist_file.h"
#include "player/shell/resize_zone.h"
#include "player/shell/schedule.h"
#include "player/shell/slider_math.h"
#include "tests/support/temp_dir.h"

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

// ---- slider thumbs ----

TEST(SliderMathTest, ThePositionThumbFollowsTheMouseAndSnapsOneStepEarly) {
  // The position track runs from 120 to 2740; the thumb is 255 wide, grabbed at 100.
  struct Case {
    float left, mouse;
    float expected;
  };
  const Case cases[] = {
      {120, 200, 220},     // follows: 120 + 200 - 100
      {1000, 50, 950},     // follows back
      {2400, 150, 2485},   // moves to 2450, then one more step would cross: right edge on 2740
      {2480, 150, 2485},   // a step that crosses the right end: right edge on 2740
      {130, 50, 120},      // 80 is left of the track: the left end
      {200, 40, 120},      // 140 moves, then 80 < 120 snaps to the start
      {120, -5000, 120},   // far past the left end
      {2485, 9000, 2485},  // far past the right end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thumbEdgeAfterMove(c.left, 255, c.mouse, 100, 120, 2740), c.expected)
        << "left " << c.left << " mouse " << c.mouse;
  }
}

TEST(SliderMathTest, ThePositionThumbStandsForWholeSecondsOfTheMedium) {
  EXPECT_EQ(positionForThumbLeft(2365, 1302, 120, 2740, 255), 1182);
  EXPECT_EQ(positionForThumbLeft(100, 1302, 120, 2740, 255), 49);  // 49.97 rounded down
  EXPECT_EQ(positionForThumbLeft(100, 120, 120, 2740, 255), 0);
  EXPECT_EQ(positionForThumbLeft(100, 2485, 120, 2740, 255), 100);
  EXPECT_EQ(positionForThumbLeft(0, 2000, 120, 2740, 255), 0);  // nothing open
}

// ---- playlist file ----

TEST(PlaylistFileTest, RoundTripsEntriesAndTheRepeatFlag) {
  kvn::test::TempDir dir("kvn-playlist");
  const auto file = dir / "playlist.cfg";
  const std::string longPath = "/media/" + std::string(491, 'x');  // 498 characters: fits
  struct Case {
    const char* name;
    PlaylistContents contents;
  };
  const Case cases[] = {
      {"empty, repeat off", {{}, false}},
      {"one entry, repeat on", {{{"a.avi", "/clips/a.avi"}}, true}},
      {"names with spaces and dots",
       {{{"my clip.part1.avi", "/home/u/my clip.part1.avi"}, {"b.mp3", "/b.mp3"}}, false}},
      {"a path that just fits", {{{"x", longPath}}, true}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    ASSERT_TRUE(writePlaylistFile(file, c.contents)) << c.name;
    const PlaylistContents back = readPlaylistFile(file);
    EXPECT_EQ(back.entries, c.contents.entries) << c.name;
    EXPECT_EQ(back.repeat, c.contents.repeat) << c.name;
    RecordFile records(file, RecordFile::kPlaylistLength);
    EXPECT_EQ(records.read(1), std::to_string(c.contents.entries.size())) << c.name;
    EXPECT_EQ(records.read(2), c.contents.repeat ? "1" : "0") << c.name;
  }
}

TEST(PlaylistFileTest, AShrunkPlaylistLeavesOldRecordsThatTheNextLoadIgnores) {
  kvn::test::TempDir dir("kvn-playlist");
  const auto file = dir / "playlist.cfg";
  PlaylistContents five;
  for (const char* n : {"1.avi", "2.avi", "3.avi", "4.avi", "5.avi"}) {
    five.entries.push_back({n, std::string("/c/") + n});
  }
  ASSERT_TRUE(writePlaylistFile(file, five));
  PlaylistContents two{{five.entries[0], five.entries[1]}, true};
  ASSERT_TRUE(writePlaylistFile(file, two));
  RecordFile records(file, RecordFile::kPlaylistLength);
  EXPECT_EQ(records.read(1), "2");
  EXPECT_EQ(records.read(7), "3.avi");  // still in place
  EXPECT_EQ(records.read(12), "/c/5.avi");
  EXPECT_EQ(readPlaylistFile(file).entries, two.entries);
}

TEST(PlaylistFileTest, OddRecordsReadSafely) {
  kvn::test::TempDir dir("kvn-playlist");
  const auto file = dir / "playlist.cfg";
  struct Case {
    const char* name;
    const char* count;
    const char* repeat;
    size_t entries;
    bool repeatOn;
  };
  const Case cases[] = {
      {"empty repeat record turns repeat on", "1", "", 1, true},
      {"any text but 0 turns repeat on", "1", "no", 1, true},
      {"0 turns repeat off", "1", "0", 1, false},
      {"an empty count is an empty playlist", "", "0", 0, false},
      {"a count that is no number", "many", "1", 0, true},
      {"a negative count", "-3", "1", 0, true},
      {"a count larger than the file holds", "2000000000", "1", 1, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(file);
    {
      RecordFile records(file, RecordFile::kPlaylistLength);
      records.write(1, c.count);
      records.write(2, c.repeat);
      records.write(3, "a.avi");
      records.write(4, "/a.avi");
    }
    const PlaylistContents back = readPlaylistFile(file);
    EXPECT_EQ(back.entries.size(), c.entries) << c.name;
    EXPECT_EQ(back.repeat, c.repeatOn) << c.name;
  }
  std::filesystem::remove(file);
  EXPECT_TRUE(readPlaylistFile(file).entries.empty());  // a missing file is created empty
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(PlaylistFileTest, AnEntryTooLongForItsRecordIsLeftOutNotCut) {
  kvn::test::TempDir dir("kvn-playlist");
  const auto file = dir / "playlist.cfg";
  const std::string tooLong = "/media/" + std::string(600, 'y');
  PlaylistContents contents{{{"a.avi", "/a.avi"}, {"y", tooLong}, {"c.avi", "/c.avi"}}, false};
  ASSERT_TRUE(writePlaylistFile(file, contents));
  const std::vector<PlaylistEntry> kept{{"a.avi", "/a.avi"}, {"c.avi", "/c.avi"}};
  EXPECT_EQ(readPlaylistFile(file).entries, kept);
}

// ---- key bindings and schedule ----

TEST(KeyBindingsTest, AKeyMatchesWithExactlyItsModifier) {
  EXPECT_EQ(modifierTextOf(0), "0");
  EXPECT_EQ(modifierTextOf(1), "1");
  EXPECT_EQ(modifierTextOf(2), "2");
  EXPECT_EQ(modifierTextOf(4), "3");
  for (int combination : {3, 5, 6, 7}) {
    EXPECT_EQ(modifierTextOf(combination), "0") << combination;
  }
  struct Case {
    const char *code, *modifier;
    int keyCode, shift;
    bool matches;
  };
  const Case cases[] = {
      {"80", "2", 80, 2, true},   // Ctrl+P
      {"80", "2", 80, 0, false},  // P alone
      {"80", "2", 80, 3, false},  // Ctrl+Shift+P
      {"80", "0", 80, 3, true},   // two modifiers count as none
      {"80", "2", 81, 2, false},  // another key
      {"", "0", 0, 0, false},     // an empty binding matches nothing
      {"abc", "0", 0, 0, false},  // nor does one that is no number
      {"37", "3", 37, 4, true},   // Alt+Left
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bindingMatches(c.code, c.modifier, c.keyCode, c.shift), c.matches)
        << c.code << "/" << c.modifier << " on " << c.keyCode << "+" << c.shift;
  }
  EXPECT_TRUE(isLeaveKey(27, 0));
  EXPECT_TRUE(isLeaveKey(27, 2));
  EXPECT_TRUE(isLeaveKey(115, 4));
  EXPECT_FALSE(isLeaveKey(115, 5));  // Alt+Shift+F4 is not the quit key
  EXPECT_FALSE(isLeaveKey(115, 0));
}

TEST(ScheduleTest, OnlyTheSameMonthDayHourAndMinuteMatch) {
  const LocalMinute schedule{12, 31, 23, 59};
  EXPECT_TRUE(scheduleMatches(schedule, {12, 31, 23, 59}));
  EXPECT_FALSE(scheduleMatches(schedule, {12, 31, 23, 58}));
  EXPECT_FALSE(scheduleMatches(schedule, {12, 31, 22, 59}));
  EXPECT_FALSE(scheduleMatches(schedule, {12, 30, 23, 59}));
  EXPECT_FALSE(scheduleMatches(schedule, {11, 31, 23, 59}));
  EXPECT_FALSE(scheduleMatches({0, 0, 0, 0}, {1, 1, 0, 0}));  // no schedule never matches
  const LocalMinute now = systemLocalMinute();
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
}  // namespace kvn::player
