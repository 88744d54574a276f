// The video window: activation geometry, the minimum size, drags and edge resizes through the
// move and size loop, pointer shapes, the end of a medium, the full-screen focus keeper, the
// tray menu and the quit key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "platform/forms/automation.h"
#include "player/shell/resize_zone.h"
#include "player/shell/tests/player_windows_fixture.h"

namespace kvn::player {
namespace {

using test::broughtBack;
using test::PlayerWindows;
using test::sentAway;

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.load());
    w.form1->Show();
    w.form1->Form_Activate();
    QApplication::processEvents();  // the activation of the shown window
  }

  // Puts the window somewhere as a drag would have left it (remembered geometry included).
  void place(float left, float top, float width, float height) {
    w.form1->Move(left, top, width, height);
    w.form1->mX = std::lround(left);
    w.form1->mY = std::lround(top);
    w.form1->mW = std::lround(width);
    w.form1->mH = std::lround(height);
    QApplication::processEvents();
  }

  // A press on the player control at (x, y) twips; from inside the loop it starts, the pointer
  // travels by `by` pixels and the button is released.
  void dragControl(float x, float y, QPoint by) {
    forms::Control& control = *w.form1->findControl("MediaPlayer1");
    const QPoint start =
        control.widget()->mapToGlobal(QPoint(forms::toPixels(x), forms::toPixels(y)));
    Form1* form = w.form1.get();
    QTimer::singleShot(0, [form, start, by] {
      for (int i = 1; i <= 4; ++i) {
        forms::automation::moveOnScreen(*form, start + QPoint(by.x() * i / 4, by.y() * i / 4));
      }
      forms::automation::releaseOnScreen(*form, start + by);
    });
    forms::automation::mouseDown(control, x, y);
  }

  PlayerWindows w;
};

TEST_F(Form1Test, FirstActivationTakesTheDefaultGeometry) {
  EXPECT_EQ(w.form1->mX, 3090);
  EXPECT_EQ(w.form1->mY, 1005);
  EXPECT_EQ(w.form1->mW, 5160);
  EXPECT_EQ(w.form1->mH, 3855);
  EXPECT_EQ(w.form1->Left(), 3090);
  EXPECT_EQ(w.form1->Top(), 1005);
  EXPECT_EQ(w.form1->Width(), 5160);
  EXPECT_EQ(w.form1->Height(), 3855);
  EXPECT_EQ(w.form1->MediaPlayer1().Width(), 5160);  // the control fills the window
  EXPECT_EQ(w.form1->MediaPlayer1().Height(), 3855);
  EXPECT_EQ(w.form1->Caption(), "");
  EXPECT_EQ(w.form1->BorderStyle(), forms::vbBSNone);
}

TEST_F(Form1Test, ARightEdgeDraggedTo300TwipsSnapsBackTo400) {
  const double width = w.form1->Width();
  // 100 twips from the right edge, well above the bottom: the right edge.
  dragControl(width - 100, 1000, QPoint(-forms::toPixels(width - 300), 0));
  EXPECT_EQ(w.form1->window()->width(), forms::toPixels(400));
  EXPECT_GE(w.form1->Width(), 400);
  EXPECT_EQ(w.form1->Height(), 3855);
  EXPECT_EQ(w.form1->mW, std::lround(w.form1->Width()));
  EXPECT_EQ(w.form1->MediaPlayer1().Width(), w.form1->window()->width() * 15);  // fills it
}

TEST_F(Form1Test, EachZoneMovesOrResizesTheWayItSays) {
  struct Case {
    const char* name;
    double fromRight, fromBottom;
    double dWidth, dHeight, dLeft, dTop;  // expected changes, pixels
  };
  for (const Case& c :
       {Case{"corner", 100, 100, 20, 10, 0, 0}, Case{"right edge", 100, 1000, 20, 0, 0, 0},
        Case{"bottom edge", 1000, 100, 0, 10, 0, 0}, Case{"elsewhere", 2000, 2000, 0, 0, 20, 10}}) {
    place(1500, 1500, 5160, 3855);
    const QRect before = w.form1->window()->geometry();
    dragControl(w.form1->Width() - c.fromRight, w.form1->Height() - c.fromBottom, QPoint(20, 10));
    const QRect after = w.form1->window()->geometry();
    EXPECT_EQ(after.width() - before.width(), c.dWidth) << c.name;
    EXPECT_EQ(after.height() - before.height(), c.dHeight) << c.name;
    EXPECT_EQ(after.left() - before.left(), c.dLeft) << c.name;
    EXPECT_EQ(after.top() - before.top(), c.dTop) << c.name;
    EXPECT_EQ(w.form1->mX, std::lround(w.form1->Left())) << c.name;
    EXPECT_EQ(w.form1->mH, std::lround(w.form1->Height())) << c.name;
  }
}

TEST_F(Form1Test, DraggingTheVideoWindowCarriesTheControlWindowWhenAsked) {
  // With a medium open the press lands on the player control.
  w.form1->MediaPlayer1().Open(w.addMedium("clip.avi"));
  w.form4->move_also = true;
  w.form4->Move(3000, 6000);
  place(1500, 1500, 5160, 3855);
  dragControl(2000, 2000, QPoint(20, 10));
  ASSERT_EQ(w.form1->Left(), 1800);
  EXPECT_EQ(w.form4->Left(), 3300);
  EXPECT_EQ(w.form4->Top(), 6150);
  EXPECT_EQ(w.form4->plX, 3300);
  EXPECT_EQ(w.form4->plY, 6150);
}

TEST_F(Form1Test, PressesAreIgnoredWhileAFileDialogIsOpen) {
  place(1500, 1500, 5160, 3855);
  w.form1->Move(1800, 1800);  // moved, but not by a press: nothing remembered yet
  w.form4->HaltCaution = true;
  w.form1->MediaPlayer1_MouseDown(1, 0, 2000, 2000);
  EXPECT_EQ(w.form1->mX, 1500);
  w.form4->HaltCaution = false;
  w.form1->MediaPlayer1_MouseDown(1, 0, 2000, 2000);  // no button is held: no loop runs
  EXPECT_EQ(w.form1->mX, 1800);
}

TEST_F(Form1Test, ThePointerShowsTheResizeZones) {
  const double width = w.form1->Width();
  const double height = w.form1->Height();
  w.form1->Form_MouseMove(0, 0, width - 100, height - 100);
  EXPECT_EQ(w.form1->MousePointer(), forms::vbSizeAll);
  w.form1->Form_MouseMove(0, 0, width - 150, 500);
  EXPECT_EQ(w.form1->MousePointer(), forms::vbArrow);
  w.form1->MediaPlayer1_MouseMove(0, 0, width - 100, 500);
  EXPECT_EQ(w.form1->MediaPlayer1().CursorType(), 1);
  w.form1->MediaPlayer1_MouseMove(0, 0, 500, 500);
  EXPECT_EQ(w.form1->MediaPlayer1().CursorType(), 0);
}

TEST_F(Form1Test, OnlyTheNaturalEndOfAMediumAsksForTheNextItem) {
  int asked = 0;
  w.form1->nextPlaylistItem = [&] { ++asked; };
  const std::string clip = w.addMedium("clip.avi", 3.0);
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  player.setAutoStart(true);
  player.Open(clip);
  w.fake->advance(1.0);
  w.form4->playbackFlags().playing = true;
  w.form4->Picture8_Click();  // the user stops: the position is short of the length
  EXPECT_EQ(asked, 0);
  player.Play();
  w.fake->advance(10.0);  // runs to the end
  EXPECT_EQ(player.CurrentPosition(), player.Duration());
  EXPECT_EQ(asked, 1);
}

TEST_F(Form1Test, InFullScreenTheTimerGivesTheControlWindowTheFocus) {
  w.form4->Show();
  w.form1->SetFocus();
  QApplication::processEvents();
  w.form1->Timer1_Timer();
  QApplication::processEvents();
  EXPECT_FALSE(w.form4->isActiveWindow());  // normal size: nothing happens
  const std::string clip = w.addMedium("clip.avi", 3.0);
  w.form1->MediaPlayer1().Open(clip);
  w.form1->MediaPlayer1().setDisplaySize(3);
  w.form1->Timer1_Timer();
  QApplication::processEvents();
  EXPECT_TRUE(w.form4->isActiveWindow());
  EXPECT_EQ(w.form1->Timer1.Interval(), 500);
  w.form1->MediaPlayer1().setDisplaySize(0);
}

TEST_F(Form1Test, TrayMenuItemsShowHideAndClose) {
  ASSERT_EQ(w.form1->med.Items().size(), 3u);
  EXPECT_EQ(w.form1->med.Items()[0]->Caption(), "Show");
  EXPECT_EQ(w.form1->med.Items()[1]->Caption(), "Hide");
  EXPECT_EQ(w.form1->med.Items()[2]->Caption(), "Close");
  w.form4->Show();
  w.form1->med.Items()[1]->Click();
  EXPECT_TRUE(sentAway(*w.form1));
  EXPECT_TRUE(sentAway(*w.form4));
  w.form1->med.Items()[0]->Click();
  EXPECT_TRUE(broughtBack(*w.form1));
  EXPECT_TRUE(broughtBack(*w.form4));
  w.form1->med.Items()[2]->Click();
  EXPECT_FALSE(w.form4->Loaded());
  EXPECT_FALSE(w.form1->Visible());
}

TEST_F(Form1Test, KeyCode232QuitsThePlayer) {
  int quitKey = 232;
  w.form1->Form_KeyUp(quitKey, 0);
  EXPECT_FALSE(w.form4->Loaded());
  EXPECT_FALSE(w.form1->Visible());
}

}  // namespace
}  // namespace kvn::player
