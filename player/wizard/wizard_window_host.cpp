#include "player/wizard/wizard_window_host.h"

#include <utility>

namespace kvn::player {

void WizardWindowHost::LaterDelete::operator()(QWidget* widget) const {
  // A window may be unloaded from inside one of its own handlers (its close box).
  widget->hide();
  widget->deleteLater();
}

WizardWindowHost::WizardWindowHost(std::filesystem::path optionsFile)
    : optionsFile_(std::move(optionsFile)) {}

WizardWindowHost::~WizardWindowHost() {
  // Not inside a handler of the windows here: they go at once.
  if (form3_) {
    form3_->unloaded = nullptr;
    delete form3_.release();
  }
  delete form7_.release();
}

Form3& WizardWindowHost::load() {
  if (!form3_) {
    form3_.reset(new Form3(variables_, optionsFile_));
    form3_->unloaded = [this] { unload(); };
    form3_->makeTopMost();
    // The status window is loaded by showing it and hiding it again at once.
    Form7& status = loadStatus();
    status.show();
    status.hide();
  }
  return *form3_;
}

void WizardWindowHost::unload() {
  if (!form3_) {
    return;
  }
  form3_->unloaded = nullptr;
  form3_.reset();
  form7_.reset();
}

void WizardWindowHost::show() {
  Form3& window = load();
  if (!window.placed()) {
    window.centreOnScreen();
  }
  window.show();
  window.makeTopMost();
}

Form7& WizardWindowHost::loadStatus() {
  if (!form7_) {
    form7_.reset(new Form7());
  }
  return *form7_;
}

}  // namespace kvn::player
