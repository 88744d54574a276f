// Korvane, the player: Main creates the start-up object, which loads the video window and the
// control window (or nothing on a first start); the program then runs until the control window
// has unloaded.
#include <locale.h>

#include <QApplication>
#include <memory>
#include <string>

#include "platform/com/activation.h"
#include "platform/forms/message_box.h"
#include "platform/system/files.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "player/shell/main_app.h"
#include "player/shell/settings_folder.h"
#include "player/shell/writer_session.h"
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

  std::unique_ptr<kvn::player::Form1> form1;
  std::unique_ptr<kvn::player::Form4> form4;
  bool running = false;
  kvn::player::MainApp::Hooks hooks;
  hooks.handOver = kvn::player::handOverToRunningPlayer;
  hooks.loadWindows = [&](bool hidden) {
    form1 = std::make_unique<kvn::player::Form1>();
    kvn::player::Form4Setup setup;
    setup.programFolder = folder;
    setup.settingsFolder = settings;
    setup.commandLine = commandLine;
    setup.createWizard = [] {
      kvn::com::DispatchPtr wizard;
      kvn::com::createObject("KVN.CWizard", &wizard);
      return wizard;
    };
    setup.unloadWizardWindow = [&wizardHost] { wizardHost.unload(); };
    setup.unloaded = [&app] {
      QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection);
    };
    form4 = std::make_unique<kvn::player::Form4>(*form1, setup);
    form1->setControlWindow(form4.get());
    if (hidden) {
      form1->Load();
    } else {
      // The video window is shown first and is active before the control window loads.
      form1->Show();
      form1->Form_Activate();
    }
    if (!form4->load()) {
      form1->Unload();
      return;
    }
    if (!hidden) {
      form4->Show();
    }
    running = true;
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
  return running ? app.exec() : 0;
}
