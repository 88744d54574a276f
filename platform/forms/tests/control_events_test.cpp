// The controls' events arrive as the forms' code expects: mouse arguments in twips relative to
// the control, Click and DblClick in order, a capture that survives hiding the captured control,
// Change on program-set text, LostFocus, list rows and scrolling, check boxes and file drops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "platform/forms/automation.h"
#include "platform/forms/forms.h"

namespace kvn::forms {
namespace {

class EventForm : public Form {
 public:
  EventForm() : Form("EventForm") {
    setBorderStyle(vbBSNone);
    setClientSize(6000, 4500);
    Picture7.Move(600, 300, 750, 450);
    Picture7.MouseDown = [this](int Button, int Shift, float X, float Y) {
      log.push_back("down " + std::to_string(Button) + " " + std::to_string(Shift) + " " +
                    std::to_string(static_cast<int>(X)) + " " +
                    std::to_string(static_cast<int>(Y)));
    };
    Picture7.MouseUp = [this](int Button, int, float, float) {
      log.push_back("up " + std::to_string(Button));
    };
    Picture7.Click = [this] { log.push_back("click"); };
    Picture7.DblClick = [this] { log.push_back("dblclick"); };

    Picture17.Move(0, 1500, 6000, 240);
    Picture17.MouseDown = [this](int, int, float, float Y) {
      Picture17.setVisible(false);  // the grip hides itself while dragging, as the playlist does
      gripMoves.push_back(Y);
    };
    Picture17.MouseMove = [this](int Button, int, float, float Y) {
      if (Button == vbLeftButton) {
        gripMoves.push_back(Y);
      }
    };
    Picture17.MouseUp = [this](int, int, float, float Y) {
      gripMoves.push_back(Y);
      gripReleased = true;
    };

    Text1.Move(120, 2000, 1500, 300);
    Text1.Change = [this] { ++changes; };
    Text1.LostFocus = [this] { ++lostFocus; };
    Text2.Move(1800, 2000, 1500, 300);
    Command1.Move(2200, 2500, 1200, 375);
    Command1.setCaption("OK");
    Command1.Click = [this] { ++buttonClicks; };
    Check1.Move(120, 2500, 2000, 300);
    Check1.Click = [this] { checkValues.push_back(Check1.Value()); };
    List1.Move(3500, 2000, 2000, 900);
    List1.Scroll = [this] { ++scrolls; };
    List1.setOLEDropMode(1);
    List1.OLEDragDrop = [this](const std::vector<std::string>& Files, int, int, float, float) {
      dropped = Files;
    };
  }

  PictureBox Picture7{*this, "Picture7"};
  PictureBox Picture17{*this, "Picture17"};
  TextBox Text1{*this, "Text1"};
  TextBox Text2{*this, "Text2"};
  CheckBox Check1{*this, "Check1"};
  CommandButton Command1{*this, "Command1"};
  ListBox List1{*this, "List1", -1, 2};
  std::vector<std::string> log;
  std::vector<float> gripMoves;
  bool gripReleased = false;
  int changes = 0;
  int lostFocus = 0;
  int scrolls = 0;
  int buttonClicks = 0;
  std::vector<int> checkValues;
  std::vector<std::string> dropped;
};

class ControlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    QApplication::processEvents();
  }
  EventForm form;
};

TEST_F(ControlEvents, MouseArgumentsAreTwipsRelativeToTheControl) {
  automation::clickAt(form.Picture7, 300, 150, vbLeftButton, vbShiftMask);
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 1 1 300 150", "up 1", "click"}));
  form.log.clear();
  automation::clickAt(form.Picture7, 30, 30, vbRightButton);
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 2 0 30 30", "up 2"}));  // no Click
}

TEST_F(ControlEvents, DoubleClickComesAfterTheFirstClick) {
  automation::doubleClick(form.Picture7);
  ASSERT_EQ(form.log.size(), 5u);
  EXPECT_EQ(form.log[2], "click");
  EXPECT_EQ(form.log[3], "dblclick");
  EXPECT_EQ(form.log[4], "up 1");
}

TEST_F(ControlEvents, CaptureSurvivesHidingTheCapturedControl) {
  automation::mouseDown(form.Picture17, 100, 120);
  ASSERT_FALSE(form.Picture17.Visible());
  // The pointer travels over the form and over another control while the grip is hidden.
  automation::mouseMove(form, 300, 1200);
  automation::mouseMove(form, 900, 600);  // over Picture7
  automation::mouseUp(form, 900, 600);
  EXPECT_TRUE(form.gripReleased);
  ASSERT_EQ(form.gripMoves.size(), 4u);
  EXPECT_FLOAT_EQ(form.gripMoves[0], 120);
  EXPECT_FLOAT_EQ(form.gripMoves[1], 1200 - 1500);  // relative to the grip's top
  EXPECT_FLOAT_EQ(form.gripMoves[3], 600 - 1500);
  EXPECT_TRUE(form.log.empty());  // Picture7 saw nothing of it

  // After the release the pointer belongs to whatever lies under it again.
  int hovers = 0;
  form.Picture7.MouseMove = [&](int Button, int, float, float) { hovers += Button == 0; };
  automation::mouseMove(form, 960, 660, 0);  // a move to where the pointer is already is none
  EXPECT_EQ(hovers, 1);
  automation::clickAt(form.Picture7, 30, 30);
  EXPECT_EQ(form.log, (std::vector<std::string>{"down 1 0 30 30", "up 1", "click"}));
}

TEST_F(ControlEvents, TextChangeAlsoWhenTheProgramSetsItAndLostFocus) {
  form.Text1.setText("00");
  EXPECT_EQ(form.changes, 1);
  form.Text1.setMaxLength(2);
  form.Text1.SetFocus();
  form.Text1.setText("");
  automation::typeText(form, "123");
  EXPECT_EQ(form.Text1.Text(), "12");
  automation::click(form.Text2);
  EXPECT_EQ(form.lostFocus, 1);
}

TEST_F(ControlEvents, ChangeHandlersMaySetTheTextAgain) {
  // A digit filter: any other character empties the box; the emptying is one more change.
  std::vector<std::string> seen;
  form.Text1.Change = [&] {
    seen.push_back(form.Text1.Text());
    const std::string text = form.Text1.Text();
    if (text.find_first_not_of("0123456789") != std::string::npos) {
      form.Text1.setText("");
    }
  };
  form.Text1.SetFocus();
  automation::typeText(form, "4x");
  EXPECT_EQ(form.Text1.Text(), "");
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "4x", ""}));
  form.Text1.setText("12a");  // also text the program sets
  EXPECT_EQ(form.Text1.Text(), "");

  // A key box that always shows its binding: typing never alters it.
  form.Text2.setText("Ctrl + P");
  form.Text2.Change = [&] { form.Text2.setText("Ctrl + P"); };
  form.Text2.SetFocus();
  automation::typeText(form, "q");
  EXPECT_EQ(form.Text2.Text(), "Ctrl + P");
}

TEST_F(ControlEvents, EnterAndSpaceOnAFocusedButtonClickIt) {
  QWidget* button = form.Command1.widget();
  button->setFocus();
  ASSERT_TRUE(button->hasFocus());
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int clicks;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 1},
               {Qt::Key_Enter, Qt::KeypadModifier, 1},
               {Qt::Key_Space, Qt::NoModifier, 1},
               {Qt::Key_A, Qt::NoModifier, 0}};
  for (const auto& c : cases) {
    form.buttonClicks = 0;
    QTest::keyClick(button, c.key, c.modifiers);
    EXPECT_EQ(form.buttonClicks, c.clicks) << c.key;
  }
}

TEST_F(ControlEvents, CheckBoxClickFollowsItsValue) {
  form.Check1.setValue(vbChecked);
  form.Check1.setValue(vbChecked);  // no change, no Click
  automation::click(form.Check1);
  EXPECT_EQ(form.checkValues, (std::vector<int>{1, 0}));
}

TEST_F(ControlEvents, ListRowsSelectionAndTopIndex) {
  ListBox& list = form.List1;
  for (int i = 0; i < 20; ++i) {
    list.AddItem("row " + std::to_string(i));
  }
  list.AddItem("first", 0);
  EXPECT_EQ(list.NewIndex(), 0);
  EXPECT_EQ(list.ListCount(), 21);
  EXPECT_EQ(list.ListIndex(), -1);
  list.setSelected(2, true);
  list.setSelected(3, true);
  EXPECT_EQ(list.SelCount(), 2);
  list.setListIndex(5);  // the current row moves; a multi-select list keeps its selection
  EXPECT_EQ(list.ListIndex(), 5);
  EXPECT_TRUE(list.Selected(2));
  EXPECT_FALSE(list.Selected(5));
  list.setTopIndex(7);
  EXPECT_EQ(list.TopIndex(), 7);
  EXPECT_GE(form.scrolls, 1);
  list.RemoveItem(0);
  EXPECT_EQ(list.List(0), "row 0");
  list.RemoveItem(99);  // out of range: nothing
  EXPECT_EQ(list.ListCount(), 20);
  list.Clear();
  EXPECT_EQ(list.ListCount(), 0);
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ListBoxes, TopIndexWorksOnAHiddenForm) {
  EventForm form;  // never shown: the list has had no layout yet
  for (int i = 0; i < 20; ++i) {
    form.List1.AddItem("row " + std::to_string(i));
  }
  form.List1.setTopIndex(12);
  EXPECT_EQ(form.List1.TopIndex(), 12);
  form.Show();
  QApplication::processEvents();
  EXPECT_EQ(form.List1.TopIndex(), 12);  // applied when the list came on the screen
  form.List1.setTopIndex(99);            // past the end: as far as the list scrolls
  EXPECT_GT(form.List1.TopIndex(), 12);
  EXPECT_LT(form.List1.TopIndex(), 20);
}

TEST_F(ControlEvents, ClickingARowMakesItCurrentBeforeMouseDown) {
  ListBox& list = form.List1;
  for (int i = 0; i < 3; ++i) {
    list.AddItem("row " + std::to_string(i));
  }
  int indexAtMouseDown = -2;
  list.MouseDown = [&](int, int, float, float) { indexAtMouseDown = list.ListIndex(); };
  auto* view = static_cast<QListWidget*>(list.widget());
  const QRect row1 = view->visualItemRect(view->item(1));
  automation::clickAt(list, toTwips(row1.center().x()), toTwips(row1.center().y()));
  EXPECT_EQ(indexAtMouseDown, 1);
  EXPECT_TRUE(list.Selected(1));
}

TEST_F(ControlEvents, RightPressOnAListKeepsItsSelection) {
  ListBox& list = form.List1;
  for (int i = 0; i < 3; ++i) {
    list.AddItem("row " + std::to_string(i));
  }
  list.setSelected(0, true);
  std::vector<int> ups;
  list.MouseUp = [&](int Button, int, float, float) { ups.push_back(Button); };
  auto* view = static_cast<QListWidget*>(list.widget());
  const QPoint row2 = view->visualItemRect(view->item(2)).center();
  automation::clickAt(list, toTwips(row2.x()), toTwips(row2.y()), vbRightButton);
  EXPECT_EQ(ups, (std::vector<int>{vbRightButton}));
  EXPECT_TRUE(list.Selected(0));
  EXPECT_FALSE(list.Selected(2));
}

TEST_F(ControlEvents, FilesDroppedOnAList) {
  automation::dropFiles(form.List1, {"/tmp/a clip.avi", "/tmp/b.wav"}, 100, 100);
  EXPECT_EQ(form.dropped, (std::vector<std::string>{"/tmp/a clip.avi", "/tmp/b.wav"}));
  form.dropped = {"untouched"};
  automation::dropFiles(form.Picture7, {"/tmp/c.avi"});  // drops not enabled there
  EXPECT_EQ(form.dropped, (std::vector<std::string>{"untouched"}));
}

}  // namespace
}  // namespace kvn::forms
