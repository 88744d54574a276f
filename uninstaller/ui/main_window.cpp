#include "uninstaller/ui/main_window.h"

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "uninstaller/app/application.h"
#include "uninstaller/ui/confirm_dialog.h"
#include "uninstaller/ui/dialog_handler.h"
#include "uninstaller/ui/progress_dialog.h"
#include "uninstaller/ui/resources.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

MainWindow::MainWindow(RemoveThread::Options removal)
    : model(std::make_unique<AppModel>()), removal_(std::move(removal)) {
  model->Open(GetAppFolder());
  SetMainModel(model.get());
}

MainWindow::~MainWindow() {
  Destroy();
  if (GetMainModel() == model.get()) {
    SetMainModel(nullptr);
  }
}

void MainWindow::OnCommand(int id, ui::LPARAM) {
  switch (id) {
    case IDM_CONFIRM: {
      DialogFactoryFor<ConfirmDialog> factory(model.get());
      PostEndCode(RunDialog(kConfirmDialog, nullptr, factory));
      break;
    }
    case IDM_REMOVE: {
      ProgressDialogFactory factory(model.get(), removal_);
      PostEndCode(RunDialog(kProgressDialog, nullptr, factory));
      break;
    }
    case IDM_CLOSE:
      ui::PostMessage(window, ui::WM_CLOSE, 0, 0);
      break;
    case IDM_EXIT:
      OnCommand(IDM_CLOSE, 0);
      break;
    default:
      break;
  }
}

void MainWindow::PostEndCode(ui::INT_PTR code) {
  const ui::UINT message = code == -1 ? IDM_CLOSE : static_cast<ui::UINT>(code);
  ui::PostMessage(window, message, 0, 0);
}

}  // namespace kvn::uninstaller
