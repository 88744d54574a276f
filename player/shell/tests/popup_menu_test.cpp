// The player's pop-up menu and the play rate dialog it opens, on the real video and control
// windows with a fake playback backend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "platform/forms/automation.h"
#include "player/shell/form5.h"
#include "player/shell/form6.h"
#include "player/shell/tests/player_windows_fixture.h"

namespace kvn::player {
namespace {

namespace automation = forms::automation;
using test::PlayerWindows;

struct Menu {
  PlayerWindows w;
  std::unique_ptr<Form6> playRate;
  std::unique_ptr<Form5> menu;

  Menu() {
    EXPECT_TRUE(w.load());
    w.form1->Show();
    w.form4->Show();
    menu = std::make_unique<Form5>(*w.form1, *w.form4, playRate);
    menu->Load();
    // The focus watch is driven by hand where a test needs it: on a loaded machine the focus
    // can move before a test's click, and the watch would then close the menu first.
    menu->Timer1.setEnabled(false);
    menu->Move(w.form1->Left() + 300, w.form1->Top() + 300);
    menu->setTopMost(true);
    menu->Show();
    menu->SetFocus();
    QApplication::processEvents();
  }
  void hover(int index) { automation::mouseMove(menu->Label1(index), 100, 100, 0); }
  bool highlighted(int index) const {
    return menu->Label1(index).BackColor() == forms::RGB(0, 0, 0) &&
           menu->Label1(index).ForeColor() == forms::RGB(255, 255, 255) &&
           menu->Label1(index).BorderStyle() == 1;
  }
};

TEST(PopupMenuTest, ItemsStandInTheirPlacesAndHoverHighlightsOneAtATime) {
  Menu m;
  const std::pair<int, const char*> items[] = {{0, "Play"},
                                               {1, "Pause"},
                                               {2, "Open ..."},
                                               {3, "Fullscreen"},
                                               {5, "Show control"},
                                               {6, "Options"},
                                               {7, "Standard settings"},
                                               {8, "Statistics"},
                                               {9, "Playrate"},
                                               {10, "Mute"},
                                               {11, "Exit"}};
  for (const auto& [index, caption] : items) {
    EXPECT_EQ(m.menu->Label1(index).Caption(), caption);
    EXPECT_FLOAT_EQ(m.menu->Label1(index).Left(), 600);
  }
  EXPECT_FALSE(m.menu->Label1.exists(4));
  test::savePicture(*m.menu, "popup_menu");

  m.hover(10);  // "Mute" first: the starting hover index, so nothing is highlighted
  EXPECT_FALSE(m.highlighted(10));
  m.hover(2);
  EXPECT_TRUE(m.highlighted(2));
  m.hover(10);
  EXPECT_TRUE(m.highlighted(10));
  EXPECT_FALSE(m.highlighted(2));
  EXPECT_EQ(m.menu->Label1(2).BackColor(), forms::RGB(0xF7, 0xF7, 0xF7));
  test::savePicture(*m.menu, "popup_menu_hover");
}

TEST(PopupMenuTest, MuteTwiceRestoresTheVolumeStoredAtMuting) {
  Menu m;
  mediaplayer::MediaPlayer& player = m.w.form1->MediaPlayer1();
  player.setVolume(-1200);
  automation::click(m.menu->Label1(10));
  EXPECT_FALSE(m.menu->Loaded());  // the menu closes first
  EXPECT_TRUE(m.w.form4->bmute);
  EXPECT_EQ(player.Volume(), mediaplayer::MediaPlayer::kSilent);
  EXPECT_EQ(m.w.form4->CurrentVolume, -1200);

  player.setVolume(-300);  // changed while muted
  m.menu->Load();
  m.menu->Show();
  automation::click(m.menu->Label1(10));
  EXPECT_FALSE(m.w.form4->bmute);
  EXPECT_EQ(player.Volume(), -1200);
}

TEST(PopupMenuTest, FullscreenBringsTheControlWindowAboveWhenItStaysAtFullScreen) {
  {
    Menu m;
    m.w.form4->control_at_fullscreen = true;
    automation::click(m.menu->Label1(3));
    EXPECT_EQ(m.w.form1->MediaPlayer1().DisplaySize(), 3);
    EXPECT_TRUE(m.w.form4->TopMost());
    EXPECT_FALSE(m.w.form1->Visible());
    EXPECT_TRUE(m.w.form4->Visible());
    m.w.form1->MediaPlayer1().setDisplaySize(0);
  }
  {
    Menu m;
    m.w.form4->control_at_fullscreen = false;
    automation::click(m.menu->Label1(3));
    EXPECT_EQ(m.w.form1->MediaPlayer1().DisplaySize(), 3);
    EXPECT_FALSE(m.w.form4->TopMost());
    EXPECT_TRUE(m.w.form1->Visible());
    m.w.form1->MediaPlayer1().setDisplaySize(0);
  }
}

TEST(PopupMenuTest, LosingTheFocusClosesTheMenuWithoutAnAction) {
  Menu m;
  m.w.form1->MediaPlayer1().setVolume(-500);
  // The menu has the focus, and the focus watch leaves it open.
  QElapsedTimer waited;
  waited.start();
  while (!m.menu->isActiveWindow() && waited.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_TRUE(m.menu->isActiveWindow()) << "the menu never had the focus";
  m.menu->Timer1_Timer();
  EXPECT_TRUE(m.menu->Loaded());
  // The focus goes to the control window: the next tick of the watch closes the menu, long
  // before the watch would give up on a menu that never got the focus.
  m.w.form4->SetFocus();
  waited.restart();
  while (m.menu->isActiveWindow() && waited.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_FALSE(m.menu->isActiveWindow());
  m.menu->Timer1_Timer();
  EXPECT_FALSE(m.menu->Loaded());
  EXPECT_FALSE(m.w.form4->bmute);
  EXPECT_EQ(m.w.form1->MediaPlayer1().Volume(), -500);
}

TEST(PopupMenuTest, PlayrateOpensTheDialogAtTheVideoWindowsCentreAndItOutlivesTheMenu) {
  Menu m;
  automation::click(m.menu->Label1(9));
  EXPECT_FALSE(m.menu->Loaded());
  ASSERT_NE(m.playRate, nullptr);
  Form6& dialog = *m.playRate;
  EXPECT_TRUE(dialog.Visible());
  EXPECT_TRUE(dialog.TopMost());
  EXPECT_FALSE(dialog.showingModal());
  EXPECT_FLOAT_EQ(dialog.Left(), m.w.form1->Left() + m.w.form1->Width() / 2);
  EXPECT_FLOAT_EQ(dialog.Top(), m.w.form1->Top() + m.w.form1->Height() / 2);
  EXPECT_EQ(dialog.Text1.Text(), "100");
  test::savePicture(dialog, "play_rate_dialog");
}

forms::Form* loadedForm(const std::string& name) {
  for (forms::Form* form : forms::Form::Forms()) {
    if (form->Name() == name) {
      return form;
    }
  }
  return nullptr;
}

TEST(PopupMenuTest, ARightPressOnTheVideoOpensOneMenuAtThePointer) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  w.form1->MediaPlayer1_MouseDown(forms::vbRightButton, 0, 300, 450);
  forms::Form* first = loadedForm("Form5");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_TRUE(first->TopMost());
  EXPECT_FLOAT_EQ(first->Left(), w.form1->Left() + 300);
  EXPECT_FLOAT_EQ(first->Top(), w.form1->Top() + 450);
  w.form1->MediaPlayer1_MouseDown(forms::vbRightButton, 0, 600, 150);
  int menus = 0;
  for (forms::Form* form : forms::Form::Forms()) {
    menus += form->Name() == "Form5" ? 1 : 0;
  }
  EXPECT_EQ(menus, 1);
  EXPECT_FLOAT_EQ(loadedForm("Form5")->Left(), w.form1->Left() + 600);
  w.form1->MediaPlayer1_MouseDown(forms::vbLeftButton, 0, 600, 150);
  EXPECT_EQ(loadedForm("Form5"), nullptr);  // any press closes an open menu
}

TEST(PlayRateDialogTest, ApplySetsTheRateAndAnEntryOutOfRangeGivesNormalSpeed) {
  PlayerWindows w;
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  const std::pair<const char*, double> cases[] = {
      {"25", 0.25}, {"200", 2.0},  {"24.9", 1.0}, {"200.1", 1.0}, {"37.5", 0.375},
      {"", 1.0},    {"fast", 1.0}, {"-50", 1.0},  {"1e2", 1.0},   {" 150 ", 1.5},
  };
  Form6 dialog(player);
  for (const auto& [entry, rate] : cases) {
    player.setRate(0.5);
    dialog.Load();
    dialog.Show();
    EXPECT_EQ(dialog.Text1.Text(), "100") << "every opening shows 100";
    dialog.Text1.setText(entry);
    automation::click(dialog.Command1);
    EXPECT_DOUBLE_EQ(player.Rate(), rate) << "'" << entry << "'";
    EXPECT_FALSE(dialog.Loaded());
  }
}

}  // namespace
}  // namespace kvn::player
