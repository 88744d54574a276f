#include "uninstaller/ui/window.h"

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;

WindowClass::WindowClass(ui::UINT style, const char* className, ui::HCURSOR cursor,
                         ui::HBRUSH background, ui::HINSTANCE instance, ui::HICON largeIcon,
                         ui::HICON smallIcon) {
  fields.cbSize = sizeof(ui::WNDCLASSEX);
  fields.style = style;
  fields.lpfnWndProc = &WindowProc;
  fields.cbClsExtra = 0;
  fields.cbWndExtra = 0;
  fields.hInstance = instance;
  fields.hIcon = largeIcon;
  fields.hCursor = cursor;
  fields.hbrBackground = background;
  fields.lpszMenuName = nullptr;
  fields.lpszClassName = className;
  fields.hIconSm = smallIcon;
}

void WindowClass::Register() {
  if (ui::RegisterClassEx(&fields) == 0) {
    throw WinException(static_cast<std::int32_t>(ui::GetLastError()), "RegisterClassEx");
  }
}

Window::~Window() {
  Destroy();
}

void Window::OnSize(int, int) {}

void Window::OnPaint() {
  ui::PAINTSTRUCT paint;
  ui::BeginPaint(window, &paint);
  ui::EndPaint(window, &paint);
}

void Window::OnInitMenu(ui::HMENU) {}

bool Window::OnContextMenu(ui::HWND, int, int) {
  return false;
}

void Window::OnCommand(int, ui::LPARAM) {}

bool Window::OnNotify(ui::WPARAM, ui::LPARAM, ui::LRESULT&) {
  return false;
}

void Window::Destroy() {
  if (window != nullptr) {
    ui::HWND bound = window;
    window = nullptr;
    ui::DestroyWindow(bound);
  }
}

bool Window::Create(ui::DWORD exStyle, const char* className, const char* title, int x, int y,
                    int width, int height, ui::HMENU menu, ui::HINSTANCE instance) {
  window =
      ui::CreateWindowEx(exStyle, className, title, ui::WS_OVERLAPPEDWINDOW | ui::WS_CLIPCHILDREN,
                         x, y, width, height, nullptr, menu, instance, this);
  return window != nullptr;
}

void FrameWindow::OnDestroy() {
  ui::PostQuitMessage(0);
}

ui::LRESULT WindowProc(ui::HWND window, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  auto* object = reinterpret_cast<Window*>(ui::GetWindowLongPtr(window, ui::GWLP_USERDATA));
  if (message == ui::WM_CREATE) {
    const auto* create = reinterpret_cast<const ui::CREATESTRUCT*>(lParam);
    object = static_cast<Window*>(create->lpCreateParams);
    if (object == nullptr) {
      return -1;
    }
    ui::SetWindowLongPtr(window, ui::GWLP_USERDATA, reinterpret_cast<ui::LONG_PTR>(object));
    object->window = window;
    if (object->OnCreate()) {
      return 0;
    }
    object->window = nullptr;
    ui::SetWindowLongPtr(window, ui::GWLP_USERDATA, 0);
    return -1;
  }
  if (object == nullptr) {
    return ui::DefWindowProc(window, message, wParam, lParam);
  }
  if (message >= ui::WM_USER) {
    object->OnCommand(static_cast<int>(message), lParam);
    return 0;
  }
  switch (message) {
    case ui::WM_DESTROY:
      object->OnDestroy();
      return 0;
    case ui::WM_SIZE:
      object->OnSize(ui::LOWORD(static_cast<ui::UINT_PTR>(lParam)),
                     ui::HIWORD(static_cast<ui::UINT_PTR>(lParam)));
      return 0;
    case ui::WM_PAINT:
      object->OnPaint();
      return 0;
    case ui::WM_ERASEBKGND:
      object->OnEraseBackground();
      return 1;
    case ui::WM_INITMENU:
      object->OnInitMenu(reinterpret_cast<ui::HMENU>(wParam));
      return 0;
    case ui::WM_CONTEXTMENU:
      if (object->OnContextMenu(reinterpret_cast<ui::HWND>(wParam), ui::GET_X_LPARAM(lParam),
                                ui::GET_Y_LPARAM(lParam))) {
        return 0;
      }
      break;
    case ui::WM_COMMAND:
      object->OnCommand(ui::LOWORD(wParam), lParam);
      return 0;
    case ui::WM_NOTIFY: {
      ui::LRESULT result = lParam;
      if (object->OnNotify(wParam, lParam, result)) {
        return result;
      }
      break;
    }
    case ui::WM_NCDESTROY:
      ui::SetWindowLongPtr(window, ui::GWLP_USERDATA, 0);
      object->window = nullptr;
      return 0;
    default:
      break;
  }
  return ui::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace kvn::uninstaller
