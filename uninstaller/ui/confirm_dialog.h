#pragma once
// The confirmation question (dialog 159): titled by text 1101, asking text 1102 with "%1" =
// the application's name, beside the system's question-mark icon. "Yes" ends it with
// IDM_REMOVE; "No", Esc and the close box with IDM_CLOSE.
#include "uninstaller/ui/dialog_handler.h"

namespace kvn::uninstaller {

class ConfirmDialog : public DialogHandler {
 public:
  ConfirmDialog(AppModel* model, win32ui::HWND dialog);

  bool OnInitDialog(win32ui::HWND dialog) override;
  bool OnCommand(win32ui::HWND dialog, int id, int code) override;
  bool OnNotify(win32ui::HWND, win32ui::WPARAM, win32ui::LPARAM) override { return false; }

 private:
  DlgItem questionText_;
  DlgItem icon_;
};

}  // namespace kvn::uninstaller
