#pragma once
// Basic types of the window layer: handles, message parameters and the small records that travel
// in messages. Handles are opaque values handed out by this layer; a stale handle simply stops
// naming a window (IsWindow answers false, messages to it answer 0). Text is UTF-8.
#include <cstddef>
#include <cstdint>

namespace kvn::win32ui {

using BOOL = int;
// Some C libraries (the JPEG library among them) define TRUE and FALSE as macros of the same
// values; then those stand.
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;

struct WindowHandleTag;
struct IconHandleTag;
struct BitmapHandleTag;
struct CursorHandleTag;
struct BrushHandleTag;
struct MenuHandleTag;
struct ResourceModule;

using HWND = WindowHandleTag*;
using HICON = IconHandleTag*;
using HBITMAP = BitmapHandleTag*;
using HCURSOR = CursorHandleTag*;
using HBRUSH = BrushHandleTag*;
using HMENU = MenuHandleTag*;
// A program's resources (dialog templates, icons, bitmaps, menus): see resources.h.
using HINSTANCE = const ResourceModule*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const char* lpszName = nullptr;
  const char* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// Header of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

inline constexpr WORD LOWORD(uintptr_t value) {
  return static_cast<WORD>(value & 0xFFFF);
}
inline constexpr WORD HIWORD(uintptr_t value) {
  return static_cast<WORD>((value >> 16) & 0xFFFF);
}
inline constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
inline constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
  return static_cast<LPARAM>(static_cast<int32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline constexpr DWORD MAKELONG(unsigned low, unsigned high) {
  return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Signed coordinates packed in an lParam (WM_CONTEXTMENU, mouse messages).
inline constexpr int GET_X_LPARAM(LPARAM value) {
  return static_cast<int16_t>(LOWORD(value));
}
inline constexpr int GET_Y_LPARAM(LPARAM value) {
  return static_cast<int16_t>(HIWORD(value));
}

// A numbered resource named where a text name could stand (dialog templates, icons).
using ResourceName = const char*;
inline ResourceName MAKEINTRESOURCE(int id) {
  return reinterpret_cast<ResourceName>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(ResourceName name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

}  // namespace kvn::win32ui
