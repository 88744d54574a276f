#include "uninstaller/ui/confirm_dialog.h"

#include <string>

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/ui/main_window.h"
#include "uninstaller/ui/resources.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

ConfirmDialog::ConfirmDialog(AppModel* model, ui::HWND dialog)
    : DialogHandler(model), questionText_(dialog, kMainText), icon_(dialog, kQuestionIcon) {}

bool ConfirmDialog::OnInitDialog(ui::HWND dialog) {
  ui::SetWindowText(dialog, GetText(1101).c_str());
  std::string question = GetText(1102);
  SubstituteArg(question, model->title);
  ui::SetWindowText(questionText_.handle, question.c_str());
  ui::SendMessage(
      icon_.handle, ui::STM_SETICON,
      reinterpret_cast<ui::WPARAM>(ui::LoadIcon(nullptr, ui::MAKEINTRESOURCE(ui::IDI_QUESTION))),
      0);
  CenterOnDesktop(dialog);
  return true;
}

bool ConfirmDialog::OnCommand(ui::HWND dialog, int id, int) {
  if (id == ui::IDCANCEL || id == kNoButton) {
    ui::EndDialog(dialog, IDM_CLOSE);
    return true;
  }
  if (id == kYesButton) {
    ui::EndDialog(dialog, IDM_REMOVE);
    return true;
  }
  return false;
}

}  // namespace kvn::uninstaller
