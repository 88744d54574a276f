#pragma once
// The details list (dialog 168): titled by text 1400, it shows every entry of the model's
// leftover list in order, each on its own line (the last one also ends in a line break), in
// a read-only box. OK ends it.
#include "uninstaller/ui/dialog_handler.h"

namespace kvn::uninstaller {

class DetailsDialog : public DialogHandler {
 public:
  DetailsDialog(AppModel* model, win32ui::HWND dialog);

  bool OnInitDialog(win32ui::HWND dialog) override;
  bool OnCommand(win32ui::HWND dialog, int id, int code) override;
  bool OnNotify(win32ui::HWND, win32ui::WPARAM, win32ui::LPARAM) override { return false; }

 private:
  DlgItem listText_;
};

}  // namespace kvn::uninstaller
