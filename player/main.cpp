// Korvane, the player: Main creates the start-up object, which loads the video window and the
// control window (or nothing on a first start); the program then runs until the control window
// has unloaded.
#include <locale.h>

#include <QApplication>
#include <memory>
#include <string>

#include "platform/com/activation.h"
#include "platform/system/files.h"
#include "platform/windows/window_directory.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "player/shell/main_app.h"
#include "player/shell/open_media_dialog.h"
#include "player/wizard/cwizard.h"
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

struct PlayerWindows {
  std::unique_ptr<kvn::player::Form1> form1;
  std::unique_ptr<kvn::player::Form4> form4;
};

kvn::player::WindowPublisher windowDirectoryPublisher() {
  return [](std::function<void(unsigned, std::uintptr_t)> receiver) -> std::shared_ptr<void> {
    return std::make_shared<kvn::windows::WindowRegistration>(
        kvn::player::kPlayerWindowClass, "",
        [receiver](uint32_t msg, uintptr_t wParam, intptr_t) -> intptr_t {
          receiver(msg, wParam);
          return 0;
        });
  };
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");  // the playback library needs '.' as its decimal point
  app.setQuitOnLastWindowClosed(false);
  app.setApplicationName("Korvane");

  const std::string commandLine = commandLineText(argc, argv);
  const std::filesystem::path folder = kvn::system::programFolder();
  // The wizard window and the wizard object live in this process for its whole life; the
  // control window creates the object by its class name.
  kvn::player::WizardWindowHost wizardHost(folder / "options.cfg");
  const auto wizardClass = kvn::player::serveWizardClass(wizardHost, kvn::system::programFile());

  PlayerWindows windows;
  kvn::player::MainApp::Hooks hooks;
  hooks.handOver = kvn::player::handOverToRunningPlayer;
  hooks.loadWindows = [&](bool hidden) {
    windows.form1 = std::make_unique<kvn::player::Form1>();
    windows.form1->publish(windowDirectoryPublisher());
    kvn::player::Form4Setup setup;
    setup.programFolder = folder;
    setup.commandLine = commandLine;
    setup.createWizard = [] {
      kvn::com::DispatchPtr wizard;
      kvn::com::createObject("KVN.CWizard", &wizard);
      return wizard;
    };
    setup.openFileDialog = kvn::player::runOpenMediaDialog;
    setup.publish = windowDirectoryPublisher();
    setup.unloadWizardWindow = [&wizardHost] { wizardHost.unload(); };
    windows.form4 = std::make_unique<kvn::player::Form4>(windows.form1.get(), setup);
    windows.form1->setControlWindow(windows.form4.get());
    QObject::connect(windows.form4.get(), &kvn::player::Form4::unloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    if (!hidden) {
      // The video window is shown first and becomes active before the control window loads.
      windows.form1->show();
      windows.form1->Form_Activate();
    }
    if (!windows.form4->load()) {
      return;
    }
    if (!hidden) {
      windows.form4->show();
    }
  };
  {
    kvn::player::MainApp start(commandLine, folder, hooks);  // Main: created and released at once
  }
  if (!windows.form4 || !windows.form4->isLoaded()) {
    return 0;
  }
  return app.exec();
}
