#pragma once
// WizardWindowHost: the process's single wizard window and what outlives it: the window's
// variables, which exist before its first load and keep their values across unload and reload,
// and the status window Form7. The wizard object works on the host; the window is loaded only
// by the members that touch it. An unloaded window's rows go with it: the next load builds the
// window afresh from its design.
#include <filesystem>
#include <memory>

#include "player/wizard/form3.h"
#include "player/wizard/form7.h"
#include "player/wizard/wizard_variables.h"

namespace kvn::player {

class WizardWindowHost {
 public:
  // `optionsFile`: the program folder's options.cfg, read and written by the wizard window.
  explicit WizardWindowHost(std::filesystem::path optionsFile);
  ~WizardWindowHost();
  WizardWindowHost(const WizardWindowHost&) = delete;
  WizardWindowHost& operator=(const WizardWindowHost&) = delete;

  WizardVariables& variables() { return variables_; }

  bool isLoaded() const { return form3_ && form3_->Loaded(); }
  // The loaded wizard window, loading it (hidden) when needed.
  Form3& load();
  // The wizard window when loaded, else nullptr.
  Form3* window() const { return isLoaded() ? form3_.get() : nullptr; }
  // Unloads the wizard window and with it the status window; nothing when not loaded.
  void unload();
  // Shows the wizard window modeless and top-most, loading it first when needed (init).
  void show();

  // The status window, loading it (hidden) when needed.
  Form7& loadStatus();
  // The status window when loaded, else nullptr.
  Form7* statusWindow() const { return form7_ && form7_->Loaded() ? form7_.get() : nullptr; }

  // The logo position picker and the quick guide of the wizard window (see Form3).
  std::function<std::pair<int, int>(Form3&)> pickLogoPosition;
  std::function<void(Form3&)> showQuickGuide;

 private:
  std::filesystem::path optionsFile_;
  WizardVariables variables_;
  std::unique_ptr<Form3> form3_;
  std::unique_ptr<Form7> form7_;
};

}  // namespace kvn::player
