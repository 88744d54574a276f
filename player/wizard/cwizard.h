#pragma once
// CWizard: the wizard object ("KVN.CWizard", interface _CWizard), the control window's only
// road into the wizard window. It holds no state of its own: every member works on the
// process's wizard window and its variables (WizardWindowHost). Request getters test and clear
// their one-shot flag in one call; Booleans are automation Booleans (True -1, False 0).
//
// serveWizardClass makes the class creatable by its ProgID in this process: it writes the
// player's class entries when they are missing and registers an in-process class object whose
// objects all work on `host`.
#include <filesystem>
#include <memory>

#include "platform/com/activation.h"
#include "platform/com/member_table.h"
#include "player/wizard/wizard_window_host.h"

namespace kvn::player {

class CWizard : public com::TableDispatch {
 public:
  explicit CWizard(WizardWindowHost& host);

 protected:
  com::HResult invokeMember(const com::Member& member, com::DispatchKind kind,
                            std::vector<com::Variant>& args, com::Variant* result) override;

 private:
  WizardWindowHost& host_;
};

// Registers the class for this process; `programFile` is the program that serves it (written
// as its server command). The class object goes away with the returned registration.
std::unique_ptr<com::ClassObjectRegistration> serveWizardClass(
    WizardWindowHost& host, const std::filesystem::path& programFile);

}  // namespace kvn::player
