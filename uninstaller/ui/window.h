#pragma once
// The uninstaller's window objects. A Window object is bound to its window through the
// window's user data from WM_CREATE to WM_NCDESTROY; one shared procedure, WindowProc, turns
// the window's messages into calls of the object's virtual operations:
//
//   any number >= WM_USER  OnCommand(number, lParam), answers 0 (wParam is not passed on;
//                          the dialogs' end codes reach the main window this way)
//   WM_CREATE              binds the creation parameter, then OnCreate; false fails creation
//   WM_DESTROY / WM_SIZE / WM_PAINT / WM_INITMENU   OnDestroy / OnSize / OnPaint / OnInitMenu
//   WM_ERASEBKGND          OnEraseBackground, answers 1
//   WM_CONTEXTMENU         OnContextMenu; false gives the default processing
//   WM_COMMAND             OnCommand(low word of wParam, lParam)
//   WM_NOTIFY              OnNotify with the result starting at lParam; false: default
//   WM_NCDESTROY           unbinds the object
//
// Destroying a Window object whose window still exists destroys the window. FrameWindow is
// the application's top window: its destruction ends the message loop with exit code 0.
// All of it belongs to the thread that created the window.
#include "platform/win32ui/types.h"
#include "platform/win32ui/window.h"

namespace kvn::uninstaller {

// The class of the uninstaller's windows, always with WindowProc as its procedure.
class WindowClass {
 public:
  WindowClass(win32ui::UINT style, const char* className, win32ui::HCURSOR cursor,
              win32ui::HBRUSH background, win32ui::HINSTANCE instance, win32ui::HICON largeIcon,
              win32ui::HICON smallIcon);
  // Raises WinException{last error, "RegisterClassEx"} when the class cannot be registered.
  void Register();

  win32ui::WNDCLASSEX fields;
};

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  virtual bool OnCreate() { return true; }
  virtual void OnDestroy() {}
  virtual void OnSize(int width, int height);
  virtual void OnEraseBackground() {}
  virtual void OnPaint();
  virtual void OnInitMenu(win32ui::HMENU menu);
  virtual bool OnContextMenu(win32ui::HWND window, int x, int y);
  virtual void OnCommand(int id, win32ui::LPARAM lParam);
  virtual bool OnNotify(win32ui::WPARAM wParam, win32ui::LPARAM lParam, win32ui::LRESULT& result);
  // Destroys the bound window, if any, and forgets it.
  virtual void Destroy();

  // Creates an overlapped window with clip-children style, no parent, bound to this object.
  // False when the window could not be made (OnCreate answering false included).
  bool Create(win32ui::DWORD exStyle, const char* className, const char* title, int x, int y,
              int width, int height, win32ui::HMENU menu, win32ui::HINSTANCE instance);

  win32ui::HWND window = nullptr;  // the bound window; none before creation and after it is gone
};

class FrameWindow : public Window {
 public:
  // Posts the quit message with exit code 0.
  void OnDestroy() override;
};

win32ui::LRESULT WindowProc(win32ui::HWND window, win32ui::UINT message, win32ui::WPARAM wParam,
                            win32ui::LPARAM lParam);

}  // namespace kvn::uninstaller
