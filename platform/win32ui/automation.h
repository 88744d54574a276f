#pragma once
// Automation of this layer's windows for tests and scripted runs: find a dialog by its title and
// a control by its id, act on controls as a user does (each action makes the notifications the
// user's own would), answer message boxes and folder browsers, and render any window to PNG.
// All functions run on the GUI thread (from other threads they are handed over) and answer false
// when the dialog, the control or the action does not fit (a disabled control cannot be used).
//
// A script drives a whole run, also of another process: the environment variable
// KORVANE_UI_SCRIPT names a script file, read by the reader both window layers share
// (platform/automation/ui_script.h: the format, lines aimed at one program, and the lines it
// rejects) when the first modal dialog, message box or folder browser of the process appears.
// This layer takes the kinds
//
//   message-box <answer>            ok, cancel, abort, retry, ignore, yes or no (or 1..7)
//   folder      <path>              the folder browser's answer; "folder<TAB>cancel" cancels it
//   dialog      <title> <action> [<field>...]
//
// Consecutive dialog lines with the same title are one visit of that dialog: when a modal dialog
// appears, the first waiting visit with its title is taken and its actions run in order once the
// dialog shows. Actions: text <id> <text> (types into an edit box, replacing what it held),
// click <id>, row <id> <n> (clicks row n of a list view or picks entry n of a drop-down list),
// dblclick <id> <n>, track <id> <pos> (drags a track bar's thumb and lets it go), key <name>
// (escape, return, up, down, left, right, space, tab, home, end), close (the close box), png <path>
// (renders the dialog), wait <id> [<text>] (waits until control id is enabled and, when a text is
// given, shows that text, e.g. a button that becomes "Done" when work ends; the dialog keeps
// working meanwhile, and after 120 s (longer in the sanitizer build) the wait gives up with a line
// on stderr and the next action runs). When a visit's actions are done and its dialog is still open
// (a message box came between), the next waiting visit with that title goes on with it. Message
// boxes and folder browsers take the first waiting answer of their kind. A window without a waiting
// answer waits for the user; actions that do not fit are reported on stderr.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/ui_script.h"
#include "platform/win32ui/types.h"

namespace kvn::win32ui::automation {

inline constexpr const char* kScriptVariable = kvn::ui_automation::kUiScriptVariable;

// A shown dialog of this process with this title, the newest first; nullptr when none shows.
HWND FindDialog(const std::string& title);
HWND FindControl(HWND dialog, int id);
bool SetText(HWND dialog, int id, const std::string& text);
bool Click(HWND dialog, int id);
bool ChooseRow(HWND dialog, int id, int row);
bool DoubleClickRow(HWND dialog, int id, int row);
bool MoveTrackBar(HWND dialog, int id, int position);
bool PressKey(HWND dialog, const std::string& key);
bool CloseBox(HWND window);
// Chooses the command `id` from the window's menu bar (grayed items cannot be chosen).
bool ChooseMenuItem(HWND window, int id);
bool RenderToPng(HWND window, const std::string& path);

// Answers for the next message boxes and folder browsers, taken in order before any script.
void AnswerMessageBox(int result);
void AnswerFolderBrowser(std::optional<std::string> folder);
// Called once for each modal dialog, right after it shows (pass nothing to remove). Runs before
// any script; while it is set the script leaves dialogs alone.
void SetModalHook(std::function<void(HWND dialog)> hook);

struct MessageBoxShown {
  std::string text;
  std::string caption;
  UINT type = 0;
  HWND owner = nullptr;
  int answer = 0;
};
// Every message box this process has shown, in order.
std::vector<MessageBoxShown> MessageBoxesShown();

// Runs a script given as text (instead of the environment's file); replaces any earlier one.
void UseScript(const std::string& scriptText);
// How long a script's `wait` waits before it gives up (120 s unless changed, e.g. by a test).
void SetScriptWaitLimit(std::chrono::milliseconds limit);
// Whether every command of the current script has been used.
bool ScriptFinished();

}  // namespace kvn::win32ui::automation

namespace kvn::win32ui::detail {
// How the layer asks the automation for answers (inside the window layer only).
std::optional<int> scriptedMessageBoxAnswer(const std::string& caption, UINT type);
// nothing: no automation answer; an empty optional string inside: cancel.
std::optional<std::optional<std::string>> scriptedFolderAnswer();
void recordMessageBox(automation::MessageBoxShown shown);
}  // namespace kvn::win32ui::detail
