#pragma once
// UiScript: answers for this process's modal windows of the forms layer, given in advance, so
// that a whole job can run without anybody at the screen (tests, headless runs). When a message
// box, an open-file dialog, a pop-up menu or a modal form appears, the first waiting answer of its
// kind is taken and given through the window's own controls (its buttons, its file name box, its
// menu items), as a user would; a window without a waiting answer waits for the user.
//
// The answers come from code (push) and from the script file that KORVANE_UI_SCRIPT names, read
// by the reader both window layers share (platform/automation/ui_script.h: the kinds
// message-box, open-file, menu and form-click are this layer's) at the first modal window; the
// script's answers follow those pushed before.
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/ui_script.h"

class QFileDialog;
class QMenu;
class QMessageBox;

namespace kvn::forms {

class Form;

using kvn::ui_automation::kUiScriptVariable;

struct ScriptedAnswer {
  std::string kind;                 // "message-box", "open-file", "menu", "form-click"
  std::vector<std::string> fields;  // the answer's fields after the kind
};

class UiScript {
 public:
  void push(ScriptedAnswer answer);
  void clear();
  size_t pending() const { return answers_.size(); }
  // Takes the first waiting answer of a kind (for form-click: of that form's caption).
  std::optional<ScriptedAnswer> take(const std::string& kind, const std::string& caption = {});

  // Called by the layer as each modal window opens; schedules the answer, if any.
  void messageBoxShown(QMessageBox& box);
  void fileDialogShown(QFileDialog& dialog);
  void menuShown(QMenu& menu);
  void formShownModal(Form& form);

 private:
  void loadEnvironmentOnce();

  std::vector<ScriptedAnswer> answers_;
  bool environmentRead_ = false;
};

// The process's script (the GUI thread's).
UiScript& uiScript();

}  // namespace kvn::forms
