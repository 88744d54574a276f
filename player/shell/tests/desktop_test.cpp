// The player's windows on a real X desktop with a window manager and, where asked, a tray:
// what the window manager makes of them (stacking, full screen, the buttons in their frames,
// placement) and the tray icon. Screenshots of the whole screen are saved beside the other
// test pictures for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#include "platform/forms/message_box.h"
#include "platform/forms/tray_icon.h"
#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/tests/eventually.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/form2.h"
#include "player/shell/form8.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "player/wizard/form3.h"
#include "player/wizard/form9.h"
#include "player/wizard/wizard_window_host.h"
#include "tests/support/desktop_session.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_frame.h"

namespace kvn::player {
namespace {

using mediaplayer::eventually;

#define SKIP_WITHOUT_DESKTOP()                                            \
  if (!kvn::test::desktopSession()) {                                     \
    GTEST_SKIP() << "no X server with a window manager could be started"; \
  }

// The whole screen as the user sees it.
QImage screen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
}

void saveScreen(const std::string& name) {
  const auto folder = kvn::test::programFolder().parent_path() / "test-pictures";
  std::filesystem::create_directories(folder);
  screen().save(QString::fromStdString((folder / (name + ".png")).string()));
}

// Whether the widget is what the screen shows at its place: most points of a grid over its
// client area have the colours of its own picture (a window above it would hide them).
bool onTop(QWidget* widget) {
  return kvn::test::showsItsOwnPicture(*widget);
}

// Lets the window manager map, place and draw what was just shown before a picture is taken for
// a person to look at (no check depends on it).
void settle() {
  QTest::qWait(300);
}

// A window property as xprop prints it.
std::string property(QWidget* widget, const std::string& name) {
  std::string out;
  kvn::test::desktopSession()->run(
      "xprop -id " + std::to_string(static_cast<unsigned long>(widget->windowHandle()->winId())) +
          " " + name,
      &out);
  return out;
}

// Waits (bounded) until the window manager has put the window into this WM_STATE ("Normal",
// "Iconic").
bool inState(QWidget* widget, const std::string& state) {
  return eventually([&] {
    return property(widget, "WM_STATE").find("window state: " + state) != std::string::npos;
  });
}

unsigned long xWindow(QWidget* widget) {
  return static_cast<unsigned long>(widget->windowHandle()->winId());
}

// Waits (bounded) until the window manager has framed and shown the window.
bool framed(QWidget* widget) {
  return kvn::test::waitUntilFramed(kvn::test::desktopSession()->display(), xWindow(widget));
}

// Registers the media writer of the program folder, which the options action runs.
bool registerWriter() {
  const auto writer = kvn::test::programFolder() / "strandmill";
  return kvn::test::runCommand(writer.string() + " /RegServer") == 0;
}

TEST(DesktopTest, AJobsWarningShowsAboveTheTopMostWizardWindow) {
  SKIP_WITHOUT_DESKTOP();
  kvn::test::TempDir folder("kvn-desktop");
  WizardWindowHost host(folder / "options.cfg");
  Form3& wizard = host.load();
  wizard.Show();
  ASSERT_TRUE(wizard.TopMost());
  ASSERT_TRUE(framed(wizard.window()));
  bool shownOnTop = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = nullptr;
    eventually([&] {
      box = QApplication::activeModalWidget();
      return box && box->isVisible();
    });
    shownOnTop = box && eventually([&] { return onTop(box); });
    saveScreen("desktop-warning-over-wizard");
    forms::closeMessageBoxes();
  });
  // As the control window shows it after a job whose writer died.
  forms::MsgBox(
      "The media writer stopped before the job was finished. Its output may be "
      "incomplete.",
      forms::vbExclamation, "Korvane", &wizard);
  EXPECT_TRUE(shownOnTop) << "the warning is hidden under the wizard window";
}

TEST(DesktopTest, InFullScreenTheControlWindowStaysVisibleAboveThePicture) {
  SKIP_WITHOUT_DESKTOP();
  test::PlayerWindows w(
      std::make_unique<mediaplayer::LibmpvBackend>(mediaplayer::LibmpvBackend::Options{"null"}));
  w.copyBuiltSkins();
  const auto clip = w.folder / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 10.0, .width = 640, .height = 360}));
  {
    RecordFile options(w.options(), RecordFile::kOptionsLength);
    options.write(opt_hide_control_fullscreen, "0");  // "Hide control in fullscreen" off
    options.write(optKeyCode(7), "70");               // full screen on F
    options.write(optKeyShift(7), "0");
  }
  ASSERT_TRUE(w.load(clip.string()));
  w.form1->Show();
  w.form1->Form_Activate();
  w.form4->Show();
  ASSERT_TRUE(framed(w.form1->window()) && framed(w.form4->window()));
  const WId controlWindow = w.form4->window()->winId();
  int key = 70;
  w.form4->Form_KeyDown(key, 0);
  QWidget* fullScreen = w.form1->MediaPlayer1().fullScreenWindow();
  ASSERT_NE(fullScreen, nullptr);
  EXPECT_TRUE(eventually([&] { return fullScreen->isFullScreen() && fullScreen->isVisible(); }));
  EXPECT_TRUE(w.form4->Visible());
  EXPECT_TRUE(eventually([&] { return onTop(w.form4->window()); }))
      << "the control window is hidden under the full-screen picture";
  EXPECT_EQ(w.form4->window()->winId(), controlWindow) << "its native window was made anew";
  saveScreen("desktop-full-screen-with-control-window");
  w.form4->Form_KeyDown(key = 27, 0);  // Esc leaves full screen
  EXPECT_EQ(w.form1->MediaPlayer1().fullScreenWindow(), nullptr);
}

TEST(DesktopTest, TheFileTypesDialogPaintsItsControls) {
  SKIP_WITHOUT_DESKTOP();
  test::PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Show();
  Form8 dialog(w.folder / "korvane");
  dialog.Load();
  dialog.setTopMost(true);
  bool painted = false;
  QTimer::singleShot(0, [&] {
    painted = eventually([&] { return onTop(dialog.window()); });
    saveScreen("desktop-file-types-dialog");
    dialog.Unload();
  });
  dialog.Show(forms::vbModal, w.form4.get());
  EXPECT_TRUE(painted) << "the dialog shows as something other than its controls";
}

// The Motif hints' functions and decorations (the second and third numbers of the property).
struct MotifHints {
  unsigned long functions = 0, decorations = 0;
};
MotifHints motifHints(QWidget* widget) {
  const std::string text = property(widget, "_MOTIF_WM_HINTS");
  MotifHints hints;
  const auto equals = text.find('=');
  if (equals != std::string::npos) {
    std::sscanf(text.c_str() + equals + 1, " %*x, %lx, %lx", &hints.functions, &hints.decorations);
  }
  return hints;
}
constexpr unsigned long kMotifMaximise = 0x10;     // function
constexpr unsigned long kMotifMaximiseBox = 0x40;  // decoration

TEST(DesktopTest, TheWindowManagerDrawsOnlyTheButtonsTheWindowsHave) {
  SKIP_WITHOUT_DESKTOP();
  const std::string& display = kvn::test::desktopSession()->display();
  kvn::test::TempDir folder("kvn-desktop");
  WizardWindowHost host(folder / "options.cfg");
  Form3& wizard = host.load();
  wizard.Show();
  ASSERT_TRUE(framed(wizard.window()));

  // The wizard window: minimise and close, no maximise. Openbox draws a button in the place
  // of maximise between a minimise button and the close box of any window, whatever the window
  // asks for; it refuses the action. Other window managers leave it out by the window's hints.
  const std::string wizardActions = property(wizard.window(), "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(wizardActions.find("MAXIMIZE"), std::string::npos) << wizardActions;
  EXPECT_NE(wizardActions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << wizardActions;
  EXPECT_NE(wizardActions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << wizardActions;
  const MotifHints wizardHints = motifHints(wizard.window());
  EXPECT_EQ(wizardHints.functions & kMotifMaximise, 0u);
  EXPECT_EQ(wizardHints.decorations & kMotifMaximiseBox, 0u);
  const std::string sizeHints = property(wizard.window(), "WM_NORMAL_HINTS");
  EXPECT_NE(sizeHints.find("program specified minimum size"), std::string::npos) << sizeHints;
  EXPECT_NE(sizeHints.find("program specified maximum size"), std::string::npos) << sizeHints;
  const auto wizardButtons = kvn::test::titleButtons(display, xWindow(wizard.window()));
  ASSERT_TRUE(wizardButtons.has_value());
  EXPECT_GE(wizardButtons->afterTitle, 2) << "minimise and close are drawn";
  // It keeps its taskbar entry and is focused as a main window is.
  EXPECT_NE(property(wizard.window(), "_NET_WM_WINDOW_TYPE").find("= _NET_WM_WINDOW_TYPE_NORMAL"),
            std::string::npos);
  EXPECT_EQ(property(wizard.window(), "_NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
  EXPECT_TRUE(kvn::test::waitUntilActive(display, xWindow(wizard.window())));
  EXPECT_TRUE(eventually([&] { return onTop(wizard.window()); })) << "it shows its controls";
  kvn::test::saveFramePicture(*wizard.window(), "desktop-frame-wizard");

  // The quick guide as the wizard shows it: modal and owned by the wizard window, with a close
  // box only; it has the focus and shows above its owner.
  bool inspected = false;
  QTimer::singleShot(0, [&] {
    forms::Form* guide = nullptr;
    const bool shown = eventually([&] {
      guide = forms::Form::modalForm();
      return guide && guide->Visible();
    });
    if (shown && framed(guide->window())) {
      inspected = true;
      QWidget* window = guide->window();
      const auto buttons = kvn::test::titleButtons(display, xWindow(window));
      ASSERT_TRUE(buttons.has_value());
      EXPECT_EQ(buttons->afterTitle, 1) << "the close box only";
      const std::string actions = property(window, "_NET_WM_ALLOWED_ACTIONS");
      EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
      EXPECT_EQ(actions.find("MINIMIZE"), std::string::npos) << actions;
      EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
      EXPECT_NE(property(window, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
      EXPECT_TRUE(kvn::test::waitUntilActive(display, xWindow(window)));
      EXPECT_TRUE(eventually([&] { return onTop(window); })) << "the guide is under the wizard";
      // The guide is the system's to place: it names no place of its own.
      const std::string hints = property(window, "WM_NORMAL_HINTS");
      EXPECT_EQ(hints.find("specified location"), std::string::npos) << hints;
      kvn::test::saveFramePicture(*window, "desktop-frame-guide");
      saveScreen("desktop-wizard-and-guide");
    }
    if (guide) {
      guide->Unload();
    }
  });
  showQuickGuide(wizard);
  EXPECT_TRUE(inspected) << "the guide was not shown framed";
}

TEST(DesktopTest, WithoutATrayHiddenWindowsWaitMinimisedAndATrayThatComesLaterGetsTheIcon) {
  SKIP_WITHOUT_DESKTOP();
  kvn::test::desktopSession()->stopTray();
  test::PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  ASSERT_TRUE(framed(w.form1->window()) && framed(w.form4->window()));
  ASSERT_FALSE(forms::TrayIcon::available());
  w.form4->Picture16_Click();  // "hide both windows"
  EXPECT_TRUE(w.form1->Visible() && w.form1->WindowState() == forms::vbMinimized);
  EXPECT_TRUE(w.form4->Visible() && w.form4->WindowState() == forms::vbMinimized);
  for (forms::Form* form :
       {static_cast<forms::Form*>(w.form1.get()), static_cast<forms::Form*>(w.form4.get())}) {
    EXPECT_TRUE(inState(form->window(), "Iconic"))
        << "not minimised by the window manager: " << property(form->window(), "WM_STATE");
  }
  ASSERT_TRUE(kvn::test::desktopSession()->startTray());
  EXPECT_TRUE(eventually([&] { return forms::TrayIcon::available(); }));
  QSystemTrayIcon* icon = w.form4->trayIcon().qtIcon();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(eventually([&] { return icon->isVisible() && !icon->geometry().isEmpty(); }))
      << "the icon went into the tray that came";
  settle();
  saveScreen("desktop-tray-came-later");
  kvn::test::desktopSession()->stopTray();
}

TEST(DesktopTest, ATrayClickClosesTheOptionsDialogWithoutApplyingAndShowsTheWindows) {
  SKIP_WITHOUT_DESKTOP();
  ASSERT_TRUE(registerWriter());
  ASSERT_TRUE(kvn::test::desktopSession()->startTray());
  ASSERT_TRUE(eventually([] { return forms::TrayIcon::available(); }));
  test::PlayerWindows w;
  w.copyBuiltSkins();
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  QSystemTrayIcon* icon = w.form4->trayIcon().qtIcon();
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(eventually([&] { return icon->isVisible() && !icon->geometry().isEmpty(); }));
  ASSERT_TRUE(framed(w.form1->window()) && framed(w.form4->window()));
  bool clicked = false;
  test::OnceShownModal clickWhenOpen("Form2", [&](forms::Form& dialog) {
    static_cast<Form2&>(dialog).Check2.setValue(1);  // "Always on top", not applied
    w.form1->setWindowState(forms::vbMinimized);
    w.form4->setWindowState(forms::vbMinimized);
    EXPECT_TRUE(inState(w.form1->window(), "Iconic") && inState(w.form4->window(), "Iconic"));
    EXPECT_TRUE(eventually([&] { return onTop(dialog.window()); })) << "the dialog is not shown";
    saveScreen("desktop-options-dialog-before-tray-click");
    // The icon's place once the tray has taken it in.
    QPoint at;
    EXPECT_TRUE(eventually([&] {
      at = icon->geometry().center();
      return kvn::test::pointReaches(kvn::test::desktopSession()->display(), at.x(), at.y(),
                                     xWindow(dialog.window()));
    })) << "the tray shows no icon of the player's";
    clicked = kvn::test::desktopSession()->run("xdotool mousemove " + std::to_string(at.x()) + " " +
                                               std::to_string(at.y()) + " click 1") == 0;
  });
  w.form4->Picture10_Click();  // returns once the dialog has closed
  ASSERT_TRUE(clickWhenOpen.acted());
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(clickWhenOpen.outlivedTheAct()) << "the tray click did not close the options dialog";
  for (forms::Form* form : forms::Form::Forms()) {
    EXPECT_NE(form->Name(), "Form2");
  }
  EXPECT_NE(RecordFile(w.options(), RecordFile::kOptionsLength).read(opt_always_on_top), "1")
      << "the dialog's change was applied";
  EXPECT_FALSE(w.form4->TopMost());
  for (forms::Form* form :
       {static_cast<forms::Form*>(w.form1.get()), static_cast<forms::Form*>(w.form4.get())}) {
    EXPECT_TRUE(test::broughtBack(*form)) << form->Name();
    EXPECT_TRUE(inState(form->window(), "Normal"))
        << form->Name() << ": " << property(form->window(), "WM_STATE");
  }
  saveScreen("desktop-tray-click-closed-the-options-dialog");
  kvn::test::desktopSession()->stopTray();
}

}  // namespace
}  // namespace kvn::player
