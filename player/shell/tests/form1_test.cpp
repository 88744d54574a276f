// The video window: activation geometry, the minimum size, drags and edge resizes through the
// move and size loop, pointer shapes, the end of a medium, the full-screen focus keeper, the
// tray menu and the quit key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "player/shell/resize_zone.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "player/shell/twips.h"

namespace kvn::player {
namespace {

using test::PlayerWindows;

class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.load());
    w.form1->show();
    w.form1->Form_Activate();
    QApplication::processEvents();  // the activation of the shown window
  }

  // Puts the window somewhere as a drag would have left it (remembered geometry included).
  void place(double left, double top, double width, double height) {
    w.form1->setGeometryTwips(left, top, width, height);
    w.form1->mX = static_cast<long>(left);
    w.form1->mY = static_cast<long>(top);
    w.form1->mW = static_cast<long>(width);
    w.form1->mH = static_cast<long>(height);
    QApplication::processEvents();
  }

  // Queues the pointer's travel to `to` (global pixels) and the release, then presses at
  // (x, y) twips of the control: the loop runs on the queued events and returns at the release.
  void dragControl(double x, double y, QPoint by, int button = 1) {
    const QPoint press = w.form1->mapToGlobal(QPoint(toPixels(x), toPixels(y)));
    const QPoint to = press + by;
    QWidget* target = &w.form1->MediaPlayer1();
    const QPointF local = target->mapFromGlobal(to);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, local, local, to,
                                                        Qt::NoButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, local,
                                                        to, Qt::LeftButton, Qt::NoButton, {}));
    w.form1->MediaPlayer1_MouseDown(button, 0, x, y);
  }

  PlayerWindows w;
};

TEST_F(Form1Test, FirstActivationTakesTheDefaultGeometry) {
  EXPECT_EQ(w.form1->mX, 3090);
  EXPECT_EQ(w.form1->mY, 1005);
  EXPECT_EQ(w.form1->mW, 5160);
  EXPECT_EQ(w.form1->mH, 3855);
  EXPECT_EQ(w.form1->leftTwips(), 3090);
  EXPECT_EQ(w.form1->topTwips(), 1005);
  EXPECT_EQ(w.form1->widthTwips(), 5160);
  EXPECT_EQ(w.form1->heightTwips(), 3855);
  EXPECT_EQ(w.form1->MediaPlayer1().Width(), 5160);  // the control fills the window
  EXPECT_EQ(w.form1->MediaPlayer1().Height(), 3855);
  EXPECT_TRUE(w.form1->windowTitle().isEmpty());
  EXPECT_TRUE(w.form1->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(Form1Test, ARightEdgeDraggedTo300TwipsSnapsBackTo400) {
  const double width = w.form1->widthTwips();
  // 100 twips from the right edge, well above the bottom: the right edge.
  dragControl(width - 100, 1000, QPoint(-toPixels(width - 300), 0));
  EXPECT_EQ(w.form1->width(), toPixels(400));
  EXPECT_EQ(w.form1->heightTwips(), 3855);
  EXPECT_EQ(w.form1->mW, std::lround(w.form1->widthTwips()));
  EXPECT_EQ(w.form1->MediaPlayer1().Width(), static_cast<int>(w.form1->widthTwips()));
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
    const QRect before = w.form1->geometry();
    dragControl(w.form1->widthTwips() - c.fromRight, w.form1->heightTwips() - c.fromBottom,
                QPoint(20, 10));
    const QRect after = w.form1->geometry();
    EXPECT_EQ(after.width() - before.width(), c.dWidth) << c.name;
    EXPECT_EQ(after.height() - before.height(), c.dHeight) << c.name;
    EXPECT_EQ(after.left() - before.left(), c.dLeft) << c.name;
    EXPECT_EQ(after.top() - before.top(), c.dTop) << c.name;
    EXPECT_EQ(w.form1->mX, std::lround(w.form1->leftTwips())) << c.name;
    EXPECT_EQ(w.form1->mH, std::lround(w.form1->heightTwips())) << c.name;
  }
}

TEST_F(Form1Test, DraggingTheVideoWindowCarriesTheControlWindowWhenAsked) {
  w.form4->move_also = true;
  w.form4->moveTwips(3000, 6000);
  place(1500, 1500, 5160, 3855);
  dragControl(2000, 2000, QPoint(20, 10));
  EXPECT_EQ(w.form4->leftTwips(), 3300);
  EXPECT_EQ(w.form4->topTwips(), 6150);
  EXPECT_EQ(w.form4->plX, 3300);
  EXPECT_EQ(w.form4->plY, 6150);
}

TEST_F(Form1Test, PressesAreIgnoredWhileAFileDialogIsOpen) {
  w.form4->HaltCaution = true;
  const QRect before = w.form1->geometry();
  w.form1->MediaPlayer1_MouseDown(1, 0, 2000, 2000);  // no loop may start: nothing is queued
  EXPECT_EQ(w.form1->geometry(), before);
}

TEST_F(Form1Test, ThePointerShowsTheResizeZones) {
  const double width = w.form1->widthTwips();
  const double height = w.form1->heightTwips();
  w.form1->Form_MouseMove(0, 0, width - 100, height - 100);
  EXPECT_EQ(w.form1->cursor().shape(), Qt::SizeAllCursor);
  w.form1->Form_MouseMove(0, 0, width - 150, 500);
  EXPECT_EQ(w.form1->cursor().shape(), Qt::ArrowCursor);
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
  w.form4->show();
  w.form1->activateWindow();
  QApplication::processEvents();
  w.form1->Timer1_Timer();
  EXPECT_NE(QApplication::activeWindow(), w.form4.get());  // normal size: nothing happens
  const std::string clip = w.addMedium("clip.avi", 3.0);
  w.form1->MediaPlayer1().Open(clip);
  w.form1->MediaPlayer1().setDisplaySize(3);
  w.form1->Timer1_Timer();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), w.form4.get());
  EXPECT_EQ(w.form1->Timer1()->interval(), 500);
  w.form1->MediaPlayer1().setDisplaySize(0);
}

TEST_F(Form1Test, TrayMenuItemsShowHideAndClose) {
  ASSERT_EQ(w.form1->med()->actions().size(), 3);
  EXPECT_EQ(w.form1->med()->actions()[0]->text(), "Show");
  EXPECT_EQ(w.form1->med()->actions()[1]->text(), "Hide");
  EXPECT_EQ(w.form1->med()->actions()[2]->text(), "Close");
  w.form4->show();
  w.form1->med()->actions()[1]->trigger();
  EXPECT_FALSE(w.form1->isVisible());
  EXPECT_FALSE(w.form4->isVisible());
  w.form1->med()->actions()[0]->trigger();
  EXPECT_TRUE(w.form1->isVisible());
  EXPECT_TRUE(w.form4->isVisible());
  w.form1->med()->actions()[2]->trigger();
  EXPECT_FALSE(w.form4->isLoaded());
  EXPECT_FALSE(w.form1->isVisible());
}

TEST_F(Form1Test, KeyCode232QuitsThePlayer) {
  w.form1->Form_KeyUp(232, 0);
  EXPECT_FALSE(w.form4->isLoaded());
  EXPECT_FALSE(w.form1->isVisible());
}

}  // namespace
}  // namespace kvn::player
