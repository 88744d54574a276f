#include "uninstaller/ui/dialog_handler.h"

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "uninstaller/ui/resources.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

void DialogHandler::CenterOnDesktop(ui::HWND window) {
  ui::RECT desktop;
  ui::RECT own;
  if (!ui::GetWindowRect(ui::GetDesktopWindow(), &desktop) || !ui::GetWindowRect(window, &own)) {
    return;
  }
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  const int x = desktop.left + (desktop.right - width - desktop.left) / 2;
  const int y = desktop.top + (desktop.bottom - height - desktop.top) / 2;
  ui::SetWindowPos(window, nullptr, x, y, 0, 0,
                   ui::SWP_NOSIZE | ui::SWP_NOZORDER | ui::SWP_NOACTIVATE);
}

DlgItem::DlgItem(ui::HWND dialog, int id, bool enabled) : handle(ui::GetDlgItem(dialog, id)) {
  if (!enabled) {
    ui::EnableWindow(handle, ui::FALSE);
  }
}

ui::INT_PTR DialogRouter(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  auto* handler = reinterpret_cast<DialogHandler*>(ui::GetWindowLongPtr(dialog, ui::GWLP_USERDATA));
  if (message >= ui::WM_USER && handler != nullptr &&
      handler->OnCommand(dialog, ui::LOWORD(wParam), ui::HIWORD(wParam))) {
    return ui::TRUE;
  }
  switch (message) {
    case ui::WM_INITDIALOG: {
      auto* factory = reinterpret_cast<DialogFactory*>(lParam);
      try {
        handler = factory->Create(dialog);
        ui::SetWindowLongPtr(dialog, ui::GWLP_USERDATA, reinterpret_cast<ui::LONG_PTR>(handler));
        return handler->OnInitDialog(dialog) ? ui::TRUE : ui::FALSE;
      } catch (...) {
        factory->error = std::current_exception();
        ui::EndDialog(dialog, -1);
        return ui::FALSE;
      }
    }
    case ui::WM_COMMAND:
      return handler != nullptr &&
                     handler->OnCommand(dialog, ui::LOWORD(wParam), ui::HIWORD(wParam))
                 ? ui::TRUE
                 : ui::FALSE;
    case ui::WM_NOTIFY:
      return handler != nullptr && handler->OnNotify(dialog, wParam, lParam) ? ui::TRUE : ui::FALSE;
    case ui::WM_TIMER:
      if (handler != nullptr) {
        handler->OnTimer(dialog, wParam);
      }
      return ui::TRUE;
    case ui::WM_DESTROY:
      if (handler != nullptr) {
        handler->OnDestroy(dialog);
        delete handler;
      }
      ui::SetWindowLongPtr(dialog, ui::GWLP_USERDATA, 0);
      return ui::FALSE;
    default:
      return ui::FALSE;
  }
}

ui::INT_PTR RunDialog(int id, ui::HWND owner, DialogFactory& factory) {
  const ui::INT_PTR code =
      ui::DialogBoxParam(UninstallerInstance(), ui::MAKEINTRESOURCE(id), owner, &DialogRouter,
                         reinterpret_cast<ui::LPARAM>(&factory));
  if (factory.error) {
    std::rethrow_exception(factory.error);
  }
  return code;
}

}  // namespace kvn::uninstaller
