#pragma once
// UiScript: answers for this process's modal windows, given in advance, so that a whole job can
// run without anybody at the screen (tests, headless runs). When a message box, an open-file
// dialog, a pop-up menu or a modal form appears, the first waiting answer of its kind is taken
// and given through the window's own controls (its buttons, its file name box, its menu items),
// as a user would; a window without a waiting answer waits for the user.
//
// The answers come from code (push) and from a script file named by the environment variable
// KORVANE_UI_SCRIPT, read at the first modal window (child processes inherit the variable). The
// file holds one answer a line, fields separated by tab characters; empty lines and lines that
// start with '#' are skipped:
//
//   message-box <answer>                  ok, cancel, abort, retry, ignore, yes or no (or 1..7)
//   open-file   <folder> <name> [<name>...]   the chosen files of that folder
//   open-file   cancel
//   menu        <item caption>            or: menu cancel
//   form-click  <form caption> <control>  clicks a control (Name or Name(Index)) of a modal form
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QMenu;
class QMessageBox;

namespace kvn::forms {

class Form;

inline constexpr const char* kUiScriptVariable = "KORVANE_UI_SCRIPT";

struct ScriptedAnswer {
  std::string kind;                 // "message-box", "open-file", "menu", "form-click"
  std::vector<std::string> fields;  // the answer's fields after the kind
};

// Reads answers from script text; malformed lines are skipped.
std::vector<ScriptedAnswer> parseUiScript(const std::string& text);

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
