// Korvane, the player: Main creates the start-up object, which loads the video window and the
// control window (or nothing on a first start); the program then runs until the control window
// has unloaded.
#include <locale.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>

#include "platform/com/activation.h"
#include "platform/forms/message_box.h"
#include "platform/system/files.h"
#include "player/media_writer/writer_session.h"
#include "player/shell/main_app.h"
#include "player/shell/main_windows.h"
#include "player/shell/quit_signals.h"
#include "player/shell/settings_folder.h"
#include "player/wizard/cwizard.h"
#include "player/wizard/form9.h"
#include "player/wizard/insert_bmp_form.h"
#include "player/wizard/wizard_window_host.h"

namespace {

// The whole command-line text: the arguments joined by single spaces.
std::string commandLineText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) {
      text += ' ';
    }
    text += argv[i];
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");  // the playback library needs '.' as its decimal point
  app.setQuitOnLastWindowClosed(false);
  app.setApplicationName("Korvane");

  const std::string commandLine = commandLineText(argc, argv);
  const std::filesystem::path folder = kvn::system::programFolder();
  const std::filesystem::path settings = kvn::player::settingsFolder(folder);

  // The wizard window and the wizard object live in this process for its whole life; the
  // control window creates the object by its class name.
  kvn::player::WizardWindowHost wizardHost(settings / "options.cfg");
  wizardHost.pickLogoPosition = kvn::player::pickLogoPosition;
  wizardHost.showQuickGuide = kvn::player::showQuickGuide;
  const auto wizardClass = kvn::player::serveWizardClass(wizardHost, kvn::system::programFile());
  kvn::player::registerWriterWhenMissing(folder);

  // The end of the desktop session (SIGTERM) and Ctrl+C quit as the quit key does.
  kvn::player::QuitSignals quitSignals;
  std::unique_ptr<kvn::player::MainWindows> windows;
  kvn::player::MainApp::Hooks hooks;
  hooks.handOver = kvn::player::handOverToRunningPlayer;
  hooks.loadWindows = [&](bool hidden) {
    kvn::player::MainWindowsSetup setup;
    setup.programFolder = folder;
    setup.settingsFolder = settings;
    setup.commandLine = commandLine;
    setup.unloadWizardWindow = [&wizardHost] { wizardHost.unload(); };
    setup.unloaded = [&app] {
      QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection);
    };
    windows = std::make_unique<kvn::player::MainWindows>(std::move(setup));
    if (windows->load(hidden)) {
      quitSignals.setControlWindow(windows->controlWindow().hWnd());
    } else {
      windows.reset();
    }
  };
  kvn::player::StartOutcome outcome;
  {
    kvn::player::MainApp start(commandLine, settings, hooks);  // Main: created and released at once
    outcome = start.outcome();
  }
  if (outcome == kvn::player::StartOutcome::marker_unwritable) {
    kvn::forms::MsgBox(
        "Korvane cannot write its start-up file in its settings folder:\n" + settings.string(),
        kvn::forms::vbExclamation, "Korvane");
  }
  if (!windows) {
    return 0;
  }
  const int status = app.exec();
  // Ended by other means than the control window's unload (the session manager's quit): the
  // player still saves and unloads.
  windows->quit();
  return status;
}
