#include "player/shell/main_windows.h"

#include "platform/com/activation.h"
#include "player/shell/window_reach.h"

namespace kvn::player {

MainWindows::MainWindows(MainWindowsSetup setup) {
  form1_ = std::make_unique<Form1>(std::move(setup.backend));
  Form4Setup form4;
  form4.programFolder = setup.programFolder;
  form4.settingsFolder = setup.settingsFolder;
  form4.commandLine = setup.commandLine;
  form4.createWizard = setup.createWizard ? std::move(setup.createWizard) : [] {
    com::DispatchPtr wizard;
    com::createObject("KVN.CWizard", &wizard);
    return wizard;
  };
  form4.unloadWizardWindow = std::move(setup.unloadWizardWindow);
  form4.unloaded = std::move(setup.unloaded);
  form4_ = std::make_unique<Form4>(*form1_, std::move(form4));
  form1_->setControlWindow(form4_.get());
}

MainWindows::~MainWindows() {
  form1_->setControlWindow(nullptr);
  form4_.reset();
  form1_.reset();
}

bool MainWindows::load(bool hidden) {
  if (hidden) {
    form1_->Load();
  } else {
    form1_->Show();
    form1_->Form_Activate();
  }
  if (!form4_->load()) {
    form1_->Unload();
    return false;
  }
  if (hidden) {
    // Within reach from the tray; without one, minimised.
    hideOrMinimise(*form1_);
    hideOrMinimise(*form4_);
  } else {
    form4_->Show();
  }
  return true;
}

void MainWindows::quit() {
  if (form4_->Loaded()) {
    form4_->Picture1_Click();
  }
}

}  // namespace kvn::player
