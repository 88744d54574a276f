#pragma once
// FirstStepDialog: the first step of every operation (dialogs 204, 212, 213, 215, 216, 217):
// the output file name without extension, the output folder (changed only through Browse) and
// the operation's options. The accept button stays disabled while the name is empty or only
// blanks; a name with one of \ / : * ? " < > | is refused with a message box and the dialog
// stays open. Accept reads the options into the StepState, builds the output paths and ends with
// IDOK; Cancel, Esc and the close box end with IDCANCEL. The option buttons change their fields
// as they are clicked, so a later visit (after Back) shows them again.
#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class FirstStepDialog {
 public:
  FirstStepDialog(SmjsAction action, StepState& state);

  // Shows the dialog modally, owned by `owner` (may be nullptr); IDOK or IDCANCEL.
  int show(win32ui::HWND owner);

  // The template number of the operation's first step.
  static int templateOf(SmjsAction action);

 private:
  static win32ui::INT_PTR dialogProc(win32ui::HWND dialog, win32ui::UINT msg,
                                     win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  win32ui::INT_PTR handle(win32ui::UINT msg, win32ui::WPARAM wParam, win32ui::LPARAM lParam);

  void onInitDialog();
  void onOptionClicked(int id);
  void onNameChanged();
  void onBrowse();
  void onAccept();
  void onCancel();
  void onQualityScroll(int code);

  void checkButtonsFromState();
  void readButtonsIntoState();
  void updateTitleAndAcceptCaption();
  void updateOptionEnabling();

  SmjsAction action_;
  StepState& state_;
  win32ui::HWND dialog_ = nullptr;
};

// The nine characters a file name may not hold.
bool holdsForbiddenCharacter(const std::string& name);

}  // namespace kvn::writer
