#include "uninstaller/ui/details_dialog.h"

#include <string>

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/ui/resources.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

DetailsDialog::DetailsDialog(AppModel* model, ui::HWND dialog)
    : DialogHandler(model), listText_(dialog, kDetailsList) {}

bool DetailsDialog::OnInitDialog(ui::HWND dialog) {
  ui::SetWindowText(dialog, GetText(1400).c_str());
  CenterOnDesktop(dialog);
  std::string list;
  for (const std::string& entry : model->leftovers) {
    list += entry + "\r\n";
  }
  ui::SetWindowText(listText_.handle, list.c_str());
  return true;
}

bool DetailsDialog::OnCommand(ui::HWND dialog, int id, int) {
  if (id == ui::IDOK) {
    ui::EndDialog(dialog, 0);
    return true;
  }
  return false;
}

}  // namespace kvn::uninstaller
