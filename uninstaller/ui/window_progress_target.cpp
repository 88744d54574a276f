#include "uninstaller/ui/window_progress_target.h"

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/shell.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/remove/shared_files.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

WindowProgressTarget::WindowProgressTarget(ui::HWND dialog, ui::HWND progressBar,
                                           ui::HINSTANCE instance)
    : dialog_(dialog), progressBar_(progressBar), instance_(instance) {}

void WindowProgressTarget::SetBarRange(int low, int high) {
  ui::SendMessage(progressBar_, ui::PBM_SETRANGE32, static_cast<ui::WPARAM>(low),
                  static_cast<ui::LPARAM>(high));
}

void WindowProgressTarget::StepBar() {
  ui::SendMessage(progressBar_, ui::PBM_STEPIT, 0, 0);
}

void WindowProgressTarget::SetBarPosition(int position) {
  ui::SendMessage(progressBar_, ui::PBM_SETPOS, static_cast<ui::WPARAM>(position), 0);
}

void WindowProgressTarget::SendCommand(int id, int high) {
  ui::SendMessage(dialog_, ui::WM_COMMAND,
                  ui::MAKEWPARAM(static_cast<unsigned>(id), static_cast<unsigned>(high)), 0);
}

void WindowProgressTarget::PostCommand(int id) {
  ui::PostMessage(dialog_, ui::WM_COMMAND, ui::MAKEWPARAM(static_cast<unsigned>(id), 0), 0);
}

int WindowProgressTarget::AskSharedFile(const std::string& path) {
  return static_cast<int>(ui::DialogBoxParam(instance_, ui::MAKEINTRESOURCE(kSharedFileDialog),
                                             dialog_, &SharedFilePrompt,
                                             reinterpret_cast<ui::LPARAM>(path.c_str())));
}

ui::INT_PTR SharedFilePrompt(ui::HWND dialog, ui::UINT message, ui::WPARAM wParam,
                             ui::LPARAM lParam) {
  switch (message) {
    case ui::WM_INITDIALOG: {
      const char* path = reinterpret_cast<const char*>(lParam);
      const std::string text = SharedFilePromptText(path ? path : "");
      ui::SetDlgItemText(dialog, kSharedFileText, text.c_str());
      return ui::FALSE;  // the system does not set the focus
    }
    case ui::WM_COMMAND: {
      const int id = ui::LOWORD(wParam);
      if (id == kSharedFileYes || id == kSharedFileNo || id == kSharedFileYesToAll ||
          id == kSharedFileNoToAll) {
        ui::EndDialog(dialog, id);
        return ui::TRUE;
      }
      return ui::FALSE;
    }
    default:
      return ui::FALSE;
  }
}

ui::DialogTemplate SharedFileDialogTemplate() {
  ui::DialogTemplate dialog;
  dialog.title = "Remove Shared File?";
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  dialog.cx = 321;
  dialog.cy = 122;
  dialog.fontFace = "SimSun";
  dialog.fontPointSize = 9;
  const ui::DWORD button = ui::WS_TABSTOP;
  dialog.items = {
      {kSharedFileYes, "Button", "&Yes", button | ui::BS_DEFPUSHBUTTON, 0, 33, 98, 56, 14},
      {kSharedFileYesToAll, "Button", "Yes to &All", button | ui::BS_DEFPUSHBUTTON, 0, 98, 98, 56,
       14},
      {kSharedFileNo, "Button", "&No", button | ui::BS_PUSHBUTTON, 0, 163, 98, 56, 14},
      {kSharedFileNoToAll, "Button", "N&o to All", button | ui::BS_PUSHBUTTON, 0, 228, 98, 56, 14},
      {kSharedFileText, "Static", "", ui::SS_LEFT, 0, 10, 10, 302, 80},
  };
  return dialog;
}

void UseWindowMessageBoxes() {
  SetMessageBoxFunction([](const std::string& text, const std::string& caption, BoxIcon icon) {
    const ui::UINT type = ui::MB_OK | (icon == BoxIcon::Exclamation ? ui::MB_ICONEXCLAMATION : 0);
    ui::MessageBox(nullptr, text.c_str(), caption.c_str(), type);
  });
}

}  // namespace kvn::uninstaller
