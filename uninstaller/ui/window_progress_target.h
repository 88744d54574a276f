#pragma once
// The removal thread's reports as the window messages they are: to the progress bar
// PBM_SETRANGE32, PBM_STEPIT and PBM_SETPOS; to the progress dialog WM_COMMAND with the
// command number in the low word of wParam (sent, except IDM_DONE, which is posted); the
// shared-file question as dialog 167 of the program's resources, run modally from the removal
// thread and owned by the progress dialog, with SharedFilePrompt as its procedure.
//
// Also here: the shared-file dialog's procedure and template, and the window layer's message
// box for the uninstaller's plain boxes.
#include <string>

#include "platform/win32ui/resources.h"
#include "platform/win32ui/types.h"
#include "uninstaller/remove/progress_target.h"

namespace kvn::uninstaller {

inline constexpr int kSharedFileDialog = 167;
inline constexpr int kSharedFileText = 1009;

class WindowProgressTarget : public ProgressTarget {
 public:
  // `instance` holds dialog 167 (SharedFileDialogTemplate()).
  WindowProgressTarget(win32ui::HWND dialog, win32ui::HWND progressBar,
                       win32ui::HINSTANCE instance);

  void SetBarRange(int low, int high) override;
  void StepBar() override;
  void SetBarPosition(int position) override;
  void SendCommand(int id, int high) override;
  void PostCommand(int id) override;
  int AskSharedFile(const std::string& path) override;

 private:
  win32ui::HWND dialog_;
  win32ui::HWND progressBar_;
  win32ui::HINSTANCE instance_;
};

// The dialog procedure of dialog 167; its creation parameter is the file's path (a
// NUL-terminated text). It shows SharedFilePromptText in control 1009 and ends with the id of
// the button pressed (1059 Yes, 1060 No, 1061 Yes to All, 1062 No to All); the close box and
// Esc do nothing.
win32ui::INT_PTR SharedFilePrompt(win32ui::HWND dialog, win32ui::UINT message,
                                  win32ui::WPARAM wParam, win32ui::LPARAM lParam);

// Dialog 167, "Remove Shared File?".
win32ui::DialogTemplate SharedFileDialogTemplate();

// Shows the uninstaller's plain boxes (message_box.h) through the window layer.
void UseWindowMessageBoxes();

}  // namespace kvn::uninstaller
