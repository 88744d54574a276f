#pragma once
// UI scripts: answers for the modal windows of our programs, given in advance, so that a whole
// job runs without anybody at the screen (tests, headless runs). The environment variable
// KORVANE_UI_SCRIPT names a script file; child processes inherit the variable, so a program and
// the programs it starts read the same file. This reader is the one of both window layers: the
// forms layer answers message boxes, open-file dialogs, menus and modal forms, the win32ui layer
// message boxes, folder browsers and template dialogs.
//
// One answer a line, fields separated by tab characters; empty lines and lines that start with
// '#' are skipped. The first field is the kind, the others its answer:
//
//   message-box <answer>                      ok, cancel, abort, retry, ignore, yes or no (or 1..7)
//   open-file   <folder> [<name>...]          the chosen files of that folder; "cancel" cancels
//   menu        <item caption>                or: menu cancel
//   form-click  <form caption> <control>      clicks control Name or Name(Index) of a modal form
//   folder      <path>                        the folder browser's answer; "cancel" cancels it
//   dialog      <title> <action> [<field>...] an action in a template dialog (win32ui/automation.h)
//
// A kind may be aimed at one program by its program file's name and a colon
// ("strandmill:message-box"): only that program takes the line, so that the player and the writer
// it starts do not take each other's answers. A line without a name is for every program.
//
// A line of an unknown kind, or with too few fields or an answer its kind does not know, is
// rejected: it is left out and named, with its line number, in the reading's errors (the layers
// print them on stderr).
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::ui_automation {

inline constexpr const char* kUiScriptVariable = "KORVANE_UI_SCRIPT";

struct UiScriptLine {
  int number = 0;       // 1 for the file's first line
  std::string program;  // empty: every program
  std::string kind;
  std::vector<std::string> fields;  // after the kind
};

struct UiScriptReading {
  std::vector<UiScriptLine> lines;  // the lines taken, in order
  std::vector<std::string> errors;  // "line 3: unknown kind \"mesage-box\""
};

// Reads script text; keeps only the lines for `program` (every line when it is empty).
UiScriptReading readUiScript(const std::string& text, const std::string& program = {});

// The name lines are aimed at this process by: its program file's name.
std::string thisProgram();

// The lines of the environment's script that no layer of this process has taken yet. The file
// is read once, at the first call, for this program; its errors are printed on stderr then.
// take() hands out the waiting lines of the given kinds, each line to one caller only.
class EnvironmentScript {
 public:
  static EnvironmentScript& instance();
  std::vector<UiScriptLine> take(const std::vector<std::string_view>& kinds);

 private:
  void loadOnce();

  std::mutex lock_;
  bool loaded_ = false;
  std::vector<UiScriptLine> lines_;
};

}  // namespace kvn::ui_automation
