#include "player/wizard/wizard_window_host.h"

#include <utility>

namespace kvn::player {

WizardWindowHost::WizardWindowHost(std::filesystem::path optionsFile)
    : optionsFile_(std::move(optionsFile)) {}

WizardWindowHost::~WizardWindowHost() {
  unload();
}

Form3& WizardWindowHost::load() {
  if (!isLoaded()) {
    // A window unloaded earlier (its close box, quit) is no longer running any of its handlers.
    form3_ = std::make_unique<Form3>(variables_, optionsFile_);
    if (pickLogoPosition) {
      form3_->pickLogoPosition = [this](Form3& w) { return pickLogoPosition(w); };
    }
    form3_->showQuickGuide = [this](Form3& w) {
      if (showQuickGuide) {
        showQuickGuide(w);
      }
    };
    // The status window is loaded by showing it and hiding it again at once.
    form3_->loadStatusWindow = [this] {
      Form7& status = loadStatus();
      status.Show();
      status.Hide();
    };
    form3_->unloadStatusWindow = [this] {
      if (form7_ && form7_->Loaded()) {
        form7_->Unload();
      }
    };
    form3_->Load();
  }
  return *form3_;
}

void WizardWindowHost::unload() {
  if (isLoaded()) {
    form3_->Unload();
  }
}

void WizardWindowHost::show() {
  Form3& window = load();
  window.Show(forms::vbModeless);
  window.setTopMost(true);
}

Form7& WizardWindowHost::loadStatus() {
  if (!form7_) {
    form7_ = std::make_unique<Form7>();
  }
  if (!form7_->Loaded()) {
    form7_->Load();
  }
  return *form7_;
}

}  // namespace kvn::player
