// Begin and End, the mark boxes' checks and the hand-over of fragments to the wizard window.
#include "player/wizard/editing_road.h"
#include "player/wizard/tests/fake_control_window.h"
#include "player/wizard/tests/wizard_fixture.h"

namespace kvn::player {
namespace {

class FragmentMarkingTest : public test::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    road = std::make_unique<EditingRoad>(window, object);
  }
  void TearDown() override {
    road.reset();
    WizardFixture::TearDown();
  }
  FragmentMarking& marking() { return road->marking(); }

  test::FakeControlWindow window;
  std::unique_ptr<EditingRoad> road;
};

using test::rows;

TEST_F(FragmentMarkingTest, MarksFromThePlayPosition) {
  struct Case {
    std::string beginBefore, endBefore;  // hh:mm:ss in the boxes
    double beginAt, endAt;               // positions of the two presses
    std::string begin, end;              // the boxes afterwards
    std::int32_t posBegin, posEnd;       // the fragment stored
  };
  const Case cases[] = {
      {"00:00:00", "00:00:00", 3725.5, 7200, "01:02:06", "02:00:00", 3726, 7200},
      {"00:00:00", "00:00:00", 3724.5, 7200, "01:02:04", "02:00:00", 3724, 7200},
      // Begin past the end: the end takes the begin; the end then moves on.
      {"00:00:00", "00:02:00", 300, 400, "00:05:00", "00:06:40", 300, 400},
      // End before the begin: the begin takes the end.
      {"00:05:00", "00:05:00", -1, 120, "00:02:00", "00:02:00", 120, 120},
      // Past 32767 s the fragment keeps its seconds.
      {"00:00:00", "00:00:00", 36000, 40000.4, "10:00:00", "11:06:40", 36000, 40000},
  };
  int expectedRows = 0;
  for (const Case& c : cases) {
    window.setBegin(c.beginBefore.substr(0, 2), c.beginBefore.substr(3, 2),
                    c.beginBefore.substr(6));
    window.setEnd(c.endBefore.substr(0, 2), c.endBefore.substr(3, 2), c.endBefore.substr(6));
    window.duration = 50000;
    if (c.beginAt >= 0) {
      window.position = c.beginAt;
      marking().Command1_Click();
    }
    window.position = c.endAt;
    marking().Command2_Click();
    EXPECT_EQ(window.beginMark(), c.begin) << c.beginAt;
    EXPECT_EQ(window.endMark(), c.end) << c.beginAt;
    ++expectedRows;
    ASSERT_EQ(road->fragment_count(), expectedRows);
    const Fragment& f = road->fragments().at(expectedRows - 1);
    EXPECT_EQ(f.PosBegin, c.posBegin);
    EXPECT_EQ(f.PosEnd, c.posEnd);
    EXPECT_EQ(f.RangeText, c.begin + " - " + c.end);
    EXPECT_EQ(f.FilePath, "/media/clip.avi");
    EXPECT_EQ(f.FilmShortFile, "clip");
    EXPECT_EQ(window.globPosBegin, c.posBegin);
    EXPECT_EQ(window.globPosEnd, c.posEnd);
    // The row the wizard shows.
    Form3& w = form();
    ASSERT_EQ(w.List1.ListCount(), expectedRows);
    EXPECT_EQ(w.List1.List(expectedRows - 1), "clip");
    EXPECT_EQ(w.List2.List(expectedRows - 1), c.begin + " - " + c.end);
    EXPECT_EQ(w.List1.ListIndex(), expectedRows - 1);
  }
  EXPECT_TRUE(window.goSmjs);
}

TEST_F(FragmentMarkingTest, BeginAloneSendsNothing) {
  window.position = 10;
  marking().Command1_Click();
  EXPECT_EQ(window.beginMark(), "00:00:10");
  EXPECT_EQ(window.endMark(), "00:00:10");
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(road->fragment_count(), 0);
  EXPECT_FALSE(host->isLoaded());
}

TEST_F(FragmentMarkingTest, EndPausesFitsAndShowsTheWizard) {
  window.position = 20;
  marking().Command2_Click();
  EXPECT_EQ(window.log, (std::vector<std::string>{"DisplaySize=4", "Picture9_Click", "Pause"}));
  EXPECT_TRUE(form().Visible());
  // Already paused: the pause action is not run again, the control still pauses.
  window.log.clear();
  marking().Command2_Click();
  EXPECT_EQ(window.log, (std::vector<std::string>{"DisplaySize=4", "Pause"}));
}

TEST_F(FragmentMarkingTest, EndDoesNothingWithoutAMedium) {
  window.label1 = "Korvane";
  window.position = 20;
  marking().Command2_Click();
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(road->fragment_count(), 0);
  EXPECT_FALSE(host->isLoaded());
  window.label1 = "clip";
  window.position = -1;
  marking().Command2_Click();
  EXPECT_EQ(road->fragment_count(), 0);
}

TEST_F(FragmentMarkingTest, WithoutATitleTheBoxesStayButTheFragmentIsStored) {
  window.title = "";
  window.position = 30;
  marking().Command2_Click();
  EXPECT_EQ(window.endMark(), "00:00:00");
  ASSERT_EQ(road->fragment_count(), 1);
  EXPECT_EQ(road->fragments().at(0).PosEnd, 30);
}

TEST_F(FragmentMarkingTest, AReloadedWizardGetsTheWholeListAgain) {
  for (double at : {10.0, 20.0}) {
    window.position = at;
    marking().Command2_Click();
  }
  form().window()->close();  // the close box
  QApplication::processEvents();
  window.position = 30;
  marking().Command2_Click();
  Form3& w = form();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(rows(w.List2), (std::vector<std::string>{"00:00:00 - 00:00:10", "00:00:00 - 00:00:20",
                                                     "00:00:00 - 00:00:30"}));
  EXPECT_EQ(wizard->Get_MediaNum(), 3);
}

TEST_F(FragmentMarkingTest, BoxChecks) {
  struct Case {
    double duration;
    std::string begin, end;  // before
    int box;
    std::string typed;
    std::string beginAfter, endAfter;
  };
  const Case cases[] = {
      {5400, "00:00:00", "00:00:00", 2, "75", "00:00:00", "00:00:00"},
      {5400, "01:00:30", "01:20:00", 2, "45", "00:45:00", "01:20:00"},  // share fits
      {5400, "00:10:30", "01:20:00", 1, "2", "00:00:00", "01:20:00"},   // 7200 > 5400
      {0, "00:00:00", "00:00:00", 3, "5", "00:00:00", "00:00:00"},      // no clip
      {0, "00:00:00", "00:00:00", 3, "0", "00:00:00", "00:00:00"},
      {5400, "00:00:00", "00:59:00", 3, "7", "00:00:07", "00:59:00"},
      {5400, "00:00:00", "00:59:00", 3, "7.5", "00:00:08", "00:59:00"},
      {5400, "00:00:00", "00:59:00", 3, "6.5", "00:00:06", "00:59:00"},
      {90000, "00:00:00", "00:00:00", 1, "25", "00:00:00", "00:00:00"},  // hours beyond 24
      {90000, "00:00:00", "00:00:00", 1, "24", "24:00:00", "24:00:00"},  // end takes begin
      {5400, "00:00:00", "00:59:00", 2, "-3", "00:00:00", "00:59:00"},
      {5400, "00:00:10", "00:59:00", 2, "ab", "00:00:00", "00:59:00"},  // not a number
      {5400, "00:00:10", "00:59:00", 2, "", "00:00:00", "00:59:00"},
      // End boxes: the begin takes the end when the end falls before it.
      {5400, "00:30:00", "00:40:00", 4, "10", "00:10:00", "00:10:00"},
      {5400, "00:30:00", "00:40:00", 6, "60", "00:00:00", "00:00:00"},  // reset; begin follows
      {5400, "00:00:00", "01:00:00", 5, "1", "00:00:00", "01:00:00"},
  };
  for (const Case& c : cases) {
    window.duration = c.duration;
    window.setBegin(c.begin.substr(0, 2), c.begin.substr(3, 2), c.begin.substr(6));
    window.setEnd(c.end.substr(0, 2), c.end.substr(3, 2), c.end.substr(6));
    window.marks[c.box] = c.typed;
    marking().Text_LostFocus(c.box);
    EXPECT_EQ(window.beginMark(), c.beginAfter) << "box " << c.box << " typed " << c.typed;
    EXPECT_EQ(window.endMark(), c.endAfter) << "box " << c.box << " typed " << c.typed;
  }
}

}  // namespace
}  // namespace kvn::player
