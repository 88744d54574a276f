// Forms as windows: load, show, hide and unload with their handlers in order, modal shows that
// let other windows' timers run and block only the other forms' input, the move and size loop of a
// borderless window, top-most windows, pop-up menus and publication in the window directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "platform/automation/synthetic_input.h"
#include "platform/forms/automation.h"
#include "platform/forms/forms.h"
#include "platform/windows/window_directory.h"

namespace kvn::forms {
namespace {

// Runs the event loop until the condition holds; the bound only keeps a broken build from
// hanging.
template <class Condition>
bool waitFor(Condition condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return condition();
}

class LifeForm : public Form {
 public:
  LifeForm() : Form("LifeForm") {
    setClientSize(3000, 1500);
    setCaption("Life");
  }
  void Form_Load() override { log.push_back("load"); }
  void Form_Activate() override { log.push_back("activate"); }
  void Form_QueryUnload(int& Cancel, int UnloadMode) override {
    log.push_back("query " + std::to_string(UnloadMode));
    Cancel = refuse ? 1 : 0;
  }
  void Form_Unload(int&) override { log.push_back("unload"); }

  std::vector<std::string> log;
  bool refuse = false;
};

TEST(FormLife, LoadShowUnloadInOrderAndPublished) {
  LifeForm form;
  form.Load();
  EXPECT_FALSE(form.Visible());  // loaded hidden
  const windows::WindowId id = form.hWnd();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(windows::findWindow(kFormClassName, "Life"), id);
  form.setCaption("Renamed");
  EXPECT_EQ(windows::windowCaption(id), std::optional<std::string>("Renamed"));
  EXPECT_TRUE(windows::setWindowCaption(id, "From outside"));
  EXPECT_EQ(form.Caption(), "From outside");
  EXPECT_EQ(form.window()->windowTitle(), QString("From outside"));

  EXPECT_EQ(windows::windowNativeHandle(id), static_cast<uint64_t>(form.window()->winId()));
  form.setTopMost(true);  // new window flags may make a new native window: published again
  EXPECT_EQ(windows::windowNativeHandle(id), static_cast<uint64_t>(form.window()->winId()));
  form.setTopMost(false);

  form.Show();
  form.Show();  // showing a shown form activates it no second time
  form.refuse = true;
  windows::sendMessage(id, WM_CLOSE, 0, 0);  // the close box
  EXPECT_TRUE(form.Loaded());
  form.refuse = false;
  form.Unload();
  EXPECT_FALSE(form.Loaded());
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(windows::isWindow(id));
  EXPECT_EQ(form.log,
            (std::vector<std::string>{"load", "activate", "query 0", "query 1", "unload"}));
  form.Show();  // a form loads again after an unload
  EXPECT_EQ(form.log[5], "load");
}

TEST(FormLife, ActivationFollowsTheActiveWindow) {
  LifeForm first;
  LifeForm second;
  first.Show();
  second.Show();
  ASSERT_TRUE(waitFor([&] { return Form::ActiveForm() == &second; }));
  first.log.clear();
  first.SetFocus();
  ASSERT_TRUE(waitFor([&] { return Form::ActiveForm() == &first; }));
  EXPECT_EQ(first.log, (std::vector<std::string>{"activate"}));
  EXPECT_TRUE(first.isActiveWindow());
  EXPECT_FALSE(second.isActiveWindow());
}

class TickingForm : public Form {
 public:
  TickingForm() : Form("TickingForm") {
    setClientSize(1500, 1500);
    Timer1.setInterval(5);
    Timer1.Timer = [this] { ++ticks; };
  }
  TimerControl Timer1{*this, "Timer1"};
  int ticks = 0;
};

TEST(FormLife, ModalFormKeepsAnotherFormsTimerTicking) {
  TickingForm ticking;
  ticking.Show();
  LifeForm dialog;
  int ticksSeenInside = -1;
  bool returned = false;
  // While the dialog's modal loop runs, wait for ticks of the other form, then close the dialog.
  QTimer::singleShot(0, [&] {
    const int before = ticking.ticks;
    waitFor([&] { return ticking.ticks >= before + 3; });
    ticksSeenInside = ticking.ticks - before;
    EXPECT_FALSE(returned);
    EXPECT_TRUE(dialog.showingModal());
    dialog.Hide();
  });
  dialog.Show(vbModal);
  returned = true;
  EXPECT_GE(ticksSeenInside, 3);
  EXPECT_FALSE(dialog.showingModal());

  ticking.Timer1.setEnabled(false);
  const int stopped = ticking.ticks;
  QApplication::processEvents();
  EXPECT_EQ(ticking.ticks, stopped);
}

// A form with a button and its keys, to see which input reaches it.
class InputForm : public Form {
 public:
  explicit InputForm(const std::string& caption) : Form("InputForm") {
    setClientSize(3000, 1500);
    setCaption(caption);
    setKeyPreview(true);
    Command1.Move(120, 120, 1200, 375);
    Command1.Click = [this] { ++clicks; };
  }
  void Form_KeyDown(int& KeyCode, int) override { keys.push_back(KeyCode); }
  CommandButton Command1{*this, "Command1"};
  int clicks = 0;
  std::vector<int> keys;
};

TEST(ModalForms, AModalFormBlocksTheOtherFormsButNotWindowsThatAreNoForms) {
  InputForm other("Other");
  InputForm owner("Owner");
  InputForm dialog("Dialog");
  InputForm nested("Nested");
  InputForm dialogsOwn("Owned by the dialog");
  // A window of the process that is not a form, as the tray icon's is.
  QPushButton notAForm("tray");
  int notAFormClicks = 0;
  QObject::connect(&notAForm, &QPushButton::clicked, [&] { ++notAFormClicks; });
  other.Show();
  owner.Show();
  notAForm.show();
  struct Seen {
    int otherClicks, otherKeys, ownerClicks, notAForm, dialogClicks, ownClicks;
    bool dialogActivatedByAPressOnOther, otherClosedByTheWindowManager;
    int dialogClicksUnderNested, nestedClicks;
  } seen{};
  QTimer::singleShot(0, [&] {
    other.SetFocus();
    waitFor([&] { return other.isActiveWindow(); });
    automation::pressKey(other, vbKeyF4);
    seen.otherKeys = static_cast<int>(other.keys.size());
    automation::click(other.Command1);
    seen.otherClicks = other.clicks;
    seen.dialogActivatedByAPressOnOther = waitFor([&] { return dialog.isActiveWindow(); });
    QCloseEvent close;  // the window manager's close box
    QCoreApplication::sendEvent(other.window()->windowHandle(), &close);
    seen.otherClosedByTheWindowManager = !other.Loaded();
    automation::click(owner.Command1);
    seen.ownerClicks = owner.clicks;
    ui_automation::sendClick(notAForm, notAForm.rect().center());
    seen.notAForm = notAFormClicks;
    automation::click(dialog.Command1);
    seen.dialogClicks = dialog.clicks;
    dialogsOwn.Show(vbModeless, &dialog);
    automation::click(dialogsOwn.Command1);
    seen.ownClicks = dialogsOwn.clicks;
    dialogsOwn.Hide();
    // A form shown modal above the dialog blocks the dialog too.
    QTimer::singleShot(0, [&] {
      automation::click(dialog.Command1);
      seen.dialogClicksUnderNested = dialog.clicks - seen.dialogClicks;
      automation::click(nested.Command1);
      seen.nestedClicks = nested.clicks;
      nested.Hide();
    });
    nested.Show(vbModal, &dialog);
    dialog.Hide();
  });
  dialog.Show(vbModal, &owner);
  EXPECT_EQ(seen.otherKeys, 0) << "a key reached a form behind the modal one";
  EXPECT_EQ(seen.otherClicks, 0) << "a click reached a form behind the modal one";
  EXPECT_TRUE(seen.dialogActivatedByAPressOnOther);
  EXPECT_FALSE(seen.otherClosedByTheWindowManager);
  EXPECT_EQ(seen.ownerClicks, 0) << "a click reached the modal form's owner";
  EXPECT_EQ(seen.notAForm, 1) << "a window that is no form lost its input";
  EXPECT_EQ(seen.dialogClicks, 1);
  EXPECT_EQ(seen.ownClicks, 1) << "a form the modal one owns lost its input";
  EXPECT_EQ(seen.dialogClicksUnderNested, 0) << "the modal form shown last blocks the earlier";
  EXPECT_EQ(seen.nestedClicks, 1);
  EXPECT_EQ(Form::modalForm(), nullptr);

  // With the modal form gone, the others take their input again.
  automation::click(other.Command1);
  automation::click(owner.Command1);
  EXPECT_EQ(other.clicks, 1);
  EXPECT_EQ(owner.clicks, 1);
  other.SetFocus();
  ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
  automation::pressKey(other, vbKeyF4);
  EXPECT_EQ(other.keys, (std::vector<int>{vbKeyF4}));
}

TEST(FormLife, TimersBelowTheDesktopsResolutionFireNoFasterThanIt) {
  TickingForm ticking;
  ticking.Load();
  for (const int interval : {1, 5, 14, 15, 16, 100}) {
    ticking.Timer1.setInterval(interval);
    EXPECT_EQ(ticking.Timer1.Interval(), interval) << "reads back as set";
    EXPECT_EQ(ticking.Timer1.firingInterval(), std::max(interval, 15)) << interval;
  }
}

TEST(FormLife, TimerHandlerIsNotEnteredAgainWhileItRuns) {
  TickingForm ticking;
  int depth = 0;
  int deepest = 0;
  int runs = 0;
  ticking.Timer1.Timer = [&] {
    ++depth;
    ++runs;
    deepest = std::max(deepest, depth);
    if (runs == 1) {
      QElapsedTimer clock;
      clock.start();
      while (clock.elapsed() < 50) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);  // a nested loop, as a dialog runs
      }
    }
    --depth;
  };
  ticking.Load();
  waitFor([&] { return runs >= 3; });
  EXPECT_EQ(deepest, 1);
}

class DragForm : public Form {
 public:
  DragForm() : Form("DragForm") {
    setBorderStyle(vbBSNone);
    Move(1500, 1500, 3000, 1500);
    Picture1.Move(1500, 900, 600, 450);
  }
  void Form_MouseDown(int, int, float, float) override {
    ReleaseCapture();
    if (pressed) {
      pressed();
    } else {
      SendMessage(WM_NCLBUTTONDOWN, hitCode, 0);
    }
    // The loop has returned: the button is up and the window is where the pointer left it.
    leftAfter = Left();
    topAfter = Top();
    widthAfter = Width();
    heightAfter = Height();
    buttonsAfter = QGuiApplication::mouseButtons();
    ran = true;
  }
  void Form_Resize() override { ++resizes; }
  void Form_MouseUp(int, int, float, float) override { ++ups; }
  void Form_KeyUp(int&, int) override { ++keyUps; }

  PictureBox Picture1{*this, "Picture1"};
  std::function<void()> pressed;  // in place of the own message, while the button is down
  int keyUps = 0;
  int ups = 0;
  int hovers = 0;
  int hitCode = HTCAPTION;
  float leftAfter = 0, topAfter = 0, widthAfter = 0, heightAfter = 0;
  Qt::MouseButtons buttonsAfter;
  bool ran = false;
  int resizes = 0;
};

// Presses on the form and, from inside the loop that the press starts, moves the pointer by
// (dx, dy) pixels in steps and releases it.
void dragBy(DragForm& form, int dx, int dy) {
  const QPoint start = form.window()->mapToGlobal(QPoint(20, 20));
  QTimer::singleShot(0, [&form, start, dx, dy] {
    for (int i = 1; i <= 4; ++i) {
      automation::moveOnScreen(form, start + QPoint(dx * i / 4, dy * i / 4));
      EXPECT_FALSE(form.ran);  // the handler waits in the loop
    }
    automation::releaseOnScreen(form, start + QPoint(dx, dy));
  });
  automation::mouseDown(form, 300, 300);
}

TEST(MoveSizeLoop, CaptionDragMovesTheFormByThePointersTravel) {
  DragForm form;
  form.Show();
  dragBy(form, 40, -20);
  ASSERT_TRUE(form.ran);
  EXPECT_FLOAT_EQ(form.leftAfter, 1500 + 40 * 15);
  EXPECT_FLOAT_EQ(form.topAfter, 1500 - 20 * 15);
  EXPECT_FLOAT_EQ(form.widthAfter, 3000);
  EXPECT_EQ(form.buttonsAfter, Qt::NoButton);

  // The loop took the release: the form sees no MouseUp, and hovering works again afterwards.
  EXPECT_EQ(form.ups, 0);
  form.Picture1.MouseMove = [&form](int Button, int, float, float) { form.hovers += Button == 0; };
  automation::mouseMove(form.Picture1, 30, 30, 0);
  EXPECT_EQ(form.hovers, 1);
}

TEST(MoveSizeLoop, FrameHitCodesResizeTheChosenEdges) {
  struct Case {
    int hit;
    int dx, dy;
    float left, top, width, height;  // expected, twips
  };
  const Case cases[] = {
      {HTRIGHT, 30, 10, 1500, 1500, 3450, 1500},       {HTBOTTOM, 30, 10, 1500, 1500, 3000, 1650},
      {HTBOTTOMRIGHT, 30, 10, 1500, 1500, 3450, 1650}, {HTLEFT, 30, 10, 1950, 1500, 2550, 1500},
      {HTTOPLEFT, -10, -10, 1350, 1350, 3150, 1650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit);
    DragForm form;
    form.hitCode = c.hit;
    form.Show();
    dragBy(form, c.dx, c.dy);
    ASSERT_TRUE(form.ran);
    EXPECT_FLOAT_EQ(form.leftAfter, c.left);
    EXPECT_FLOAT_EQ(form.topAfter, c.top);
    EXPECT_FLOAT_EQ(form.widthAfter, c.width);
    EXPECT_FLOAT_EQ(form.heightAfter, c.height);
    EXPECT_GE(form.resizes, 1);
  }
}

// A widget of another layer hosted on the form, which starts the form's move loop itself when
// pressed (as the video window's player control does).
class PressWidget : public QWidget {
 public:
  std::function<void()> pressed;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    pressed();
  }
};

TEST(MoveSizeLoop, APressOnAHostedWidgetStartsTheLoopFromItsPoint) {
  DragForm form;
  auto* surface = new PressWidget;
  HostedWidget Player1{form, "Player1", surface};
  Player1.Move(0, 0, 3000, 1500);
  bool returned = false;
  surface->pressed = [&] {
    form.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    returned = true;
  };
  form.Show();
  const QPoint start = form.window()->mapToGlobal(QPoint(150, 80));
  QTimer::singleShot(0, [&] {
    automation::moveOnScreen(form, start + QPoint(-30, 25));
    automation::releaseOnScreen(form, start + QPoint(-30, 25));
  });
  automation::mouseDown(Player1, 150 * 15, 80 * 15);
  EXPECT_TRUE(returned);
  EXPECT_FLOAT_EQ(form.Left(), 1500 - 30 * 15);
  EXPECT_FLOAT_EQ(form.Top(), 1500 + 25 * 15);
}

// Moves the pointer from where a press on the form began by (dx, dy) pixels in steps and
// releases it.
void moveAndRelease(DragForm& form, int dx, int dy) {
  const QPoint start = form.window()->mapToGlobal(QPoint(20, 20));
  for (int i = 1; i <= 4; ++i) {
    automation::moveOnScreen(form, start + QPoint(dx * i / 4, dy * i / 4));
  }
  automation::releaseOnScreen(form, start + QPoint(dx, dy));
}

// A press on the frame starts the move loop only from the program itself: another process that
// sends the form WM_NCLBUTTONDOWN while the user holds the button down does not get the window
// to follow the pointer, though its WM_KEYUP (the hand-over key) still arrives.
TEST(MoveSizeLoop, AnotherProcessCannotStartIt) {
  for (const bool otherProcess : {true, false}) {
    SCOPED_TRACE(otherProcess ? "sent by another process" : "sent by the program");
    DragForm form;
    form.setCaption("Drag target");
    std::string answers;
    form.pressed = [&] {
      if (otherProcess) {
        // The drag comes once the peer has sent everything: into the loop if the peer's press
        // started one, else to the form as a plain drag.
        QProcess peer;
        QObject::connect(&peer, &QProcess::finished, [&] { moveAndRelease(form, 40, -20); });
        peer.start(KVN_MESSAGE_PEER,
                   {"Drag target", QString::number(WM_KEYUP), "65",
                    QString::number(WM_NCLBUTTONDOWN), QString::number(HTCAPTION)});
        EXPECT_TRUE(waitFor([&] { return peer.state() == QProcess::NotRunning; }));
        answers = peer.readAllStandardOutput().toStdString();
        EXPECT_EQ(peer.exitCode(), 0);
      } else {
        QTimer::singleShot(0, [&] { moveAndRelease(form, 40, -20); });
        windows::sendMessage(form.hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
    };
    form.Show();
    automation::mouseDown(form, 300, 300);
    ASSERT_TRUE(form.ran);
    if (otherProcess) {
      EXPECT_EQ(answers, "0\n0\n");
      EXPECT_EQ(form.keyUps, 1) << "the peer's messages did not reach the form";
      EXPECT_FLOAT_EQ(form.leftAfter, 1500);
      EXPECT_FLOAT_EQ(form.topAfter, 1500);
    } else {
      EXPECT_FLOAT_EQ(form.leftAfter, 1500 + 40 * 15);
      EXPECT_FLOAT_EQ(form.topAfter, 1500 - 20 * 15);
    }
  }
}

TEST(MoveSizeLoop, ReturnsAtOnceWithoutAPressedButton) {
  DragForm form;
  form.Show();
  form.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_FLOAT_EQ(form.Left(), 1500);
}

TEST(FormLook, TopMostKeepsTheWindowShownAndInPlace) {
  LifeForm form;
  form.Move(600, 450);
  form.Show();
  form.setTopMost(true);
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(form.window()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FLOAT_EQ(form.Left(), 600);
  form.setTopMost(false);
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(form.window()->windowFlags() & Qt::WindowStaysOnTopHint);
  form.setBorderStyle(vbBSNone);
  EXPECT_TRUE(form.window()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.Visible());
}

class MenuForm : public Form {
 public:
  MenuForm() : Form("MenuForm") {
    setBorderStyle(vbBSNone);
    setClientSize(3000, 1500);
    add_files.Click = [this] { chosen.push_back("add"); };
    repeat.Click = [this] {
      repeat.setChecked(!repeat.Checked());
      chosen.push_back("repeat");
    };
  }
  Menu men{*this, "men", "men"};
  Menu add_files{men, "add_files", "Add file(s) to playlist"};
  Menu separator{men, "sep", "-"};
  Menu repeat{men, "repeat", "Toggle repeat"};
  std::vector<std::string> chosen;
};

TEST(PopupMenus, ChosenItemRunsBeforePopupMenuReturns) {
  MenuForm form;
  form.Show();
  uiScript().push({"menu", {"Toggle repeat"}});
  form.PopupMenu(form.men, 300, 300);
  EXPECT_EQ(form.chosen, (std::vector<std::string>{"repeat"}));
  EXPECT_TRUE(form.repeat.Checked());

  uiScript().push({"menu", {"cancel"}});
  form.PopupMenu(form.men, 300, 300);
  EXPECT_EQ(form.chosen.size(), 1u);
  EXPECT_EQ(form.findMenu("add_files"), &form.add_files);
  EXPECT_EQ(form.men.findItem("Add file(s) to playlist"), &form.add_files);
  EXPECT_EQ(uiScript().pending(), 0u);
}

}  // namespace
}  // namespace kvn::forms
