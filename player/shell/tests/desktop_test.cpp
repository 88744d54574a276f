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
  const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = screen();
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  int same = 0, all = 0;
  for (int y = own.height() / 8; y < own.height(); y += own.height() / 4) {
    for (int x = own.width() / 8; x < own.width(); x += own.width() / 4) {
      const QPoint at = origin + QPoint(x, y);
      if (!shown.rect().contains(at)) {
        continue;
      }
      ++all;
      same += own.pixel(x, y) == shown.pixel(at) ? 1 : 0;
    }
  }
  return all > 0 && same * 10 >= all * 9;
}

// Lets the window manager map, place and stack what was just shown.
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
  settle();
  bool shownOnTop = false;
  QTimer::singleShot(0, [&] {
    QWidget* box = nullptr;
    eventually([&] {
      box = QApplication::activeModalWidget();
      return box && box->isVisible();
    });
    settle();
    shownOnTop = box && onTop(box);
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
  settle();
  const WId controlWindow = w.form4->window()->winId();
  int key = 70;
  w.form4->Form_KeyDown(key, 0);
  QWidget* fullScreen = w.form1->MediaPlayer1().fullScreenWindow();
  ASSERT_NE(fullScreen, nullptr);
  settle();
  EXPECT_TRUE(eventually([&] { return fullScreen->isFullScreen() && fullScreen->isVisible(); }));
  EXPECT_TRUE(w.form4->Visible());
  EXPECT_TRUE(eventually([&] { return onTop(w.form4->window()); }, 3000))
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
    settle();
    painted = onTop(dialog.window());
    saveScreen("desktop-file-types-dialog");
    dialog.Unload();
  });
  dialog.Show(forms::vbModal, w.form4.get());
  EXPECT_TRUE(painted) << "the dialog shows as something other than its controls";
}

TEST(DesktopTest, TheWindowManagerDrawsOnlyTheButtonsTheWindowsHave) {
  SKIP_WITHOUT_DESKTOP();
  kvn::test::TempDir folder("kvn-desktop");
  WizardWindowHost host(folder / "options.cfg");
  Form3& wizard = host.load();
  wizard.Show();
  Form9 guide;
  guide.Load();
  guide.Show();
  settle();
  const std::string wizardActions = property(wizard.window(), "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(wizardActions.find("MAXIMIZE"), std::string::npos) << wizardActions;
  EXPECT_NE(wizardActions.find("_NET_WM_ACTION_MINIMIZE"), std::string::npos) << wizardActions;
  EXPECT_NE(wizardActions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << wizardActions;
  const std::string guideActions = property(guide.window(), "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(guideActions.find("MAXIMIZE"), std::string::npos) << guideActions;
  EXPECT_NE(guideActions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << guideActions;
  // The guide is the system's to place: it names no place of its own.
  const std::string hints = property(guide.window(), "WM_NORMAL_HINTS");
  EXPECT_EQ(hints.find("specified location"), std::string::npos) << hints;
  saveScreen("desktop-wizard-and-guide");
  guide.Unload();
}

TEST(DesktopTest, WithoutATrayHiddenWindowsWaitMinimisedAndATrayThatComesLaterGetsTheIcon) {
  SKIP_WITHOUT_DESKTOP();
  kvn::test::desktopSession()->stopTray();
  test::PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  settle();
  ASSERT_FALSE(forms::TrayIcon::available());
  w.form4->Picture16_Click();  // "hide both windows"
  EXPECT_TRUE(w.form1->Visible() && w.form1->WindowState() == forms::vbMinimized);
  EXPECT_TRUE(w.form4->Visible() && w.form4->WindowState() == forms::vbMinimized);
  settle();
  for (forms::Form* form :
       {static_cast<forms::Form*>(w.form1.get()), static_cast<forms::Form*>(w.form4.get())}) {
    const std::string state = property(form->window(), "WM_STATE");
    EXPECT_NE(state.find("Iconic"), std::string::npos)
        << "minimised by the window manager: " << state;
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
  settle();
  bool clicked = false;
  test::OnceShownModal clickWhenOpen("Form2", [&](forms::Form& dialog) {
    static_cast<Form2&>(dialog).Check2.setValue(1);  // "Always on top", not applied
    w.form1->setWindowState(forms::vbMinimized);
    w.form4->setWindowState(forms::vbMinimized);
    settle();
    saveScreen("desktop-options-dialog-before-tray-click");
    const QPoint at = icon->geometry().center();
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
  settle();
  for (forms::Form* form :
       {static_cast<forms::Form*>(w.form1.get()), static_cast<forms::Form*>(w.form4.get())}) {
    EXPECT_TRUE(test::broughtBack(*form)) << form->Name();
    const std::string state = property(form->window(), "WM_STATE");
    EXPECT_NE(state.find("Normal"), std::string::npos) << form->Name() << ": " << state;
  }
  saveScreen("desktop-tray-click-closed-the-options-dialog");
  kvn::test::desktopSession()->stopTray();
}

}  // namespace
}  // namespace kvn::player
