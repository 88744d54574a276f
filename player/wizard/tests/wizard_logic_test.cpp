// Times, the fragment list's removals and the position and time display, without windows.
#include <gtest/gtest.h>

#include "player/wizard/fragment.h"
#include "player/wizard/tests/fake_control_window.h"
#include "player/wizard/time_display.h"
#include "player/wizard/time_text.h"

namespace kvn::player {
namespace {

TEST(TimeText, RoundsHalfToEvenAndWritesHoursMinutesSeconds) {
  struct Case {
    double seconds;
    std::int64_t rounded;
    std::string text;
  };
  const Case cases[] = {
      {3725.5, 3726, "01:02:06"}, {3724.5, 3724, "01:02:04"},   {0.5, 0, "00:00:00"},
      {1.5, 2, "00:00:02"},       {59.49, 59, "00:00:59"},      {3599.6, 3600, "01:00:00"},
      {32767, 32767, "09:06:07"}, {40000.4, 40000, "11:06:40"}, {90000, 90000, "25:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roundHalfEven(c.seconds), c.rounded) << c.seconds;
    EXPECT_EQ(timeText(c.rounded), c.text) << c.seconds;
  }
  EXPECT_EQ(twoDigits(5), "05");
  EXPECT_EQ(twoDigits(12), "12");
  EXPECT_EQ(twoDigits(123), "123");
  EXPECT_EQ(roundHalfEven(1e12), 2147483647);
}

Fragment fragmentNamed(const std::string& name) {
  Fragment f;
  f.FilmShortFile = name;
  f.FilePath = "/m/" + name + ".avi";
  return f;
}

std::vector<std::string> titles(const FragmentList& list) {
  std::vector<std::string> result;
  for (const Fragment& f : list.entries()) {
    result.push_back(f.FilmShortFile);
  }
  return result;
}

TEST(FragmentList, RemovalsKeepTheOrderOfTheOthers) {
  struct Case {
    int count;
    int removed;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {3, 0, {"f1", "f2"}},
      {3, 1, {"f0", "f2"}},
      {3, 2, {"f0", "f1"}},
      {1, 0, {}},
      {3, -11, {}},
      {3, 5, {"f0", "f1", "f2"}},  // names no fragment
      {3, 3, {"f0", "f1", "f2"}},
      {3, -1, {"f0", "f1", "f2"}},
      {0, -11, {}},
  };
  for (const Case& c : cases) {
    FragmentList list;
    for (int i = 0; i < c.count; ++i) {
      ASSERT_TRUE(list.append(fragmentNamed("f" + std::to_string(i))));
    }
    list.applyRemoval(c.removed);
    EXPECT_EQ(titles(list), c.left) << c.count << " remove " << c.removed;
  }
}

TEST(FragmentList, StopsAtTheWizardsRowLimit) {
  FragmentList list;
  for (int i = 0; i < FragmentList::kMaxFragments; ++i) {
    ASSERT_TRUE(list.append(Fragment{}));
  }
  EXPECT_FALSE(list.append(fragmentNamed("one too many")));
  EXPECT_EQ(list.fragment_count(), FragmentList::kMaxFragments);
}

TEST(FragmentList, KeepsMarksPastSixteenBits) {
  FragmentList list;
  Fragment f = fragmentNamed("long");
  f.PosBegin = 40000;
  f.PosEnd = 70000;
  ASSERT_TRUE(list.append(f));
  EXPECT_EQ(list.at(0).PosBegin, 40000);
  EXPECT_EQ(list.at(0).PosEnd, 70000);
}

class TimeDisplayTest : public ::testing::Test {
 protected:
  test::FakeControlWindow window;
  TimeDisplay display{window};
};

TEST_F(TimeDisplayTest, ThumbAndLabelFollowThePosition) {
  struct Case {
    double position, duration;
    bool showDuration;
    double thumb;
    std::string label;
  };
  // Track 120..2740 twips, thumb 255 wide: the thumb runs from 120 to 2485.
  const Case cases[] = {
      {0, 0, false, 120, "00:00:00"},  // no clip
      {0, 0, true, 120, "00:00:01"},   // its length reads 1
      {30, 60, false, 120 + 2365 * 0.5, "00:00:30"},
      {3725.4, 7200, false, 120 + 2365.0 * 3725 / 7200, "01:02:05"},
      {90, 60, false, 2485, "00:01:00"},  // past the length: the end
      {30, 60, true, 120 + 2365 * 0.5, "00:01:00"},
  };
  for (const Case& c : cases) {
    window.position = c.position;
    window.duration = c.duration;
    window.showDuration = c.showDuration;
    display.tick();
    EXPECT_DOUBLE_EQ(window.thumbLeft, c.thumb) << c.position;
    EXPECT_EQ(window.label2, c.label) << c.position;
  }
}

TEST_F(TimeDisplayTest, ShowsLoadingAfterPlayUntilThePositionMoves) {
  window.duration = 60;
  display.tick();  // 00:00:00 shown before Play
  window.justStarted = true;
  display.tick();
  EXPECT_EQ(window.label2, "Loading...");
  display.tick();
  EXPECT_EQ(window.label2, "Loading...");
  EXPECT_TRUE(window.justStarted);
  window.position = 1.2;
  display.tick();
  EXPECT_EQ(window.label2, "00:00:01");
  EXPECT_FALSE(window.justStarted);
  display.tick();
  EXPECT_EQ(window.label2, "00:00:01");  // no longer "Loading..." once it has ended
}

TEST_F(TimeDisplayTest, PlayAtAnotherPositionShowsTheTimeAtOnce) {
  window.duration = 60;
  display.tick();
  window.position = 20;
  window.justStarted = true;
  display.tick();
  EXPECT_EQ(window.label2, "00:00:20");
  EXPECT_FALSE(window.justStarted);
}

TEST_F(TimeDisplayTest, DragShowsTheDraggedPositionHeldAtTheLength) {
  window.duration = 60;
  window.position = 10;
  display.tick();
  const double thumb = window.thumbLeft;
  window.dragging = true;
  window.pendingPosition = 42;
  window.showDuration = true;  // the drag wins over the length
  display.tick();
  EXPECT_EQ(window.label2, "00:00:42");
  EXPECT_EQ(window.thumbLeft, thumb);  // the drag moves the thumb, not the tick
  window.pendingPosition = 500;
  display.tick();
  EXPECT_EQ(window.label2, "00:01:00");
}

TEST_F(TimeDisplayTest, UnknownPositionChangesNothing) {
  window.duration = 60;
  window.position = 10;
  display.tick();
  window.position = -1;
  window.label2 = "kept";
  window.thumbLeft = -5;
  display.tick();
  EXPECT_EQ(window.label2, "kept");
  EXPECT_EQ(window.thumbLeft, -5);
}

}  // namespace
}  // namespace kvn::player
