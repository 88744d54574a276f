#pragma once
// Windows: registered classes with a window procedure, creation and destruction, captions, user
// data, visibility, enabling, position, and the lookup of top-level windows of every process of
// the user.
//
// Every window of this layer is drawn by a Qt widget and lives on the GUI thread (the thread of
// the Qt application object). Calls from another thread that change or read a window are handed
// over to the GUI thread and wait there until handled, like a sent message.
//
// Top-level windows (no WS_CHILD) publish themselves in the window directory with their class
// name and caption, so other processes find them (FindWindow), send them messages and read or set
// their captions. FindWindow may answer a window of another process: such a handle takes
// SendMessage, PostMessage, GetWindowText, SetWindowText, GetClassName and IsWindow. Between
// processes text travels as the caption and only messages of plain numbers pass; a message that
// carries a pointer or a handle never reaches a window from another process (cross_process.h).
//
// Creation sends WM_NCCREATE, WM_CREATE (lParam: CREATESTRUCT*, -1 from the procedure fails the
// creation) and WM_SIZE; destruction hides the window and sends WM_DESTROY to it and then to its
// children, and WM_NCDESTROY last; the handle is invalid afterwards. The close box sends WM_CLOSE,
// which DefWindowProc answers by destroying the window. Painting sends WM_ERASEBKGND and
// WM_PAINT; resizing sends WM_SIZE.
//
// Defined by concern: window.cpp (classes, creation, destruction, the default procedure),
// window_state.cpp (visibility, caption, values, relatives, focus, FindWindow),
// window_geometry.cpp (place, size, order, painting) and window_handles.cpp (the handle table).
#include <string>

#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/types.h"

namespace kvn::win32ui {

struct WNDCLASSEX {
  UINT cbSize = sizeof(WNDCLASSEX);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;  // a brush handle, or (HBRUSH)(COLOR_x + 1)
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
  HICON hIconSm = nullptr;
};

// Registers a window class for this process; 0 (and ERROR_CLASS_ALREADY_EXISTS as last error)
// when a class of that name exists, 0 without a name or procedure; else a class atom.
WORD RegisterClassEx(const WNDCLASSEX* windowClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Creates a window of a registered class or of a predefined control class (Button, Edit,
// Static, ComboBox, msctls_progress32, msctls_trackbar32, SysListView32). For a child window
// `menu` is its control id. nullptr when the class is unknown, the parent is not a window or the
// procedure refused WM_CREATE.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
// The default answers: WM_CLOSE destroys the window, WM_SETTEXT / WM_GETTEXT /
// WM_GETTEXTLENGTH keep the caption, WM_NCCREATE answers TRUE, WM_ERASEBKGND paints the class
// background and answers 1; everything else answers 0.
LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
// Shows or hides; answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Enables or disables input; answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL SetWindowText(HWND window, const char* text);
// Copies the caption (at most size - 1 bytes and a terminating zero); answers the bytes copied.
int GetWindowText(HWND window, char* buffer, int size);
int GetWindowTextLength(HWND window);
// The caption as a string (also of another process's window).
std::string WindowText(HWND window);
int GetClassName(HWND window, char* buffer, int size);

LONG_PTR GetWindowLongPtr(HWND window, int index);
// Answers the previous value. GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE, and for dialogs
// DWLP_MSGRESULT and DWLP_USER.
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
// GCLP_HICON / GCLP_HICONSM: the icons of the window's class; setting one also shows it on the
// window at once (the dialogs set the program icon this way).
UINT_PTR GetClassLongPtr(HWND window, int index);
UINT_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);

HWND GetParent(HWND window);
// GW_OWNER: the owner of a top-level window or dialog, also when it belongs to another process.
HWND GetWindow(HWND window, UINT relation);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
HWND GetDesktopWindow();
HWND SetFocus(HWND window);
HWND GetFocus();

// Screen rectangle of a top-level window (frame included when the platform has frames), parent
// client coordinates of a child.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);

// Painting inside WM_PAINT. Our windows paint through Qt; these mark the update as handled.
struct PAINTSTRUCT {
  RECT rcPaint;
  BOOL fErase = FALSE;
};
void* BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// The first top-level window from the top of the window order (any process of the user) with
// this class and caption; nullptr matches any. nullptr when there is none.
HWND FindWindow(const char* className, const char* windowName);

// The last error code of the calling thread, as the window functions set it.
DWORD GetLastError();
void SetLastError(DWORD code);
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

}  // namespace kvn::win32ui
