// A window's place and size, and its painting: the desktop window, window and client rectangles,
// moves, the window order, invalidation and the paint calls.
#include "platform/win32ui/window.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {

using namespace detail;

HWND GetDesktopWindow() {
  static HWND desktop = [] {
    auto record = std::make_unique<WindowRecord>();
    record->className = WC_DIALOG;
    record->destroying = true;  // never destroyed, never published
    return addRecord(std::move(record))->handle;
  }();
  return desktop;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) {
    return FALSE;
  }
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    QRect area;
    if (window == GetDesktopWindow()) {
      QScreen* screen = QGuiApplication::primaryScreen();
      area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    } else {
      WindowRecord* record = recordOf(window);
      if (record == nullptr || !record->widget) {
        return FALSE;
      }
      area =
          record->widget->isWindow() ? record->widget->frameGeometry() : record->widget->geometry();
    }
    *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return TRUE;
  }));
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) {
    return FALSE;
  }
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    if (window == GetDesktopWindow()) {
      RECT screen;
      GetWindowRect(window, &screen);
      *rect = RECT{0, 0, screen.right - screen.left, screen.bottom - screen.top};
      return TRUE;
    }
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    *rect = RECT{0, 0, record->widget->width(), record->widget->height()};
    return TRUE;
  }));
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL /*repaint*/) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    QWidget* widget = record->widget;
    if (!(flags & SWP_NOSIZE)) {
      widget->resize(std::max(cx, 0), std::max(cy, 0));
    }
    if (!(flags & SWP_NOMOVE)) {
      widget->move(x, y);
    }
    if (!(flags & SWP_NOZORDER) && widget->isWindow() &&
        (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)) {
      bool visible = widget->isVisible();
      widget->setWindowFlag(Qt::WindowStaysOnTopHint, insertAfter == HWND_TOPMOST);
      if (visible) {
        widget->show();  // changing the flags hides a window
      }
    }
    if (flags & SWP_SHOWWINDOW) {
      widget->show();
    }
    if (flags & SWP_HIDEWINDOW) {
      widget->hide();
    }
    return TRUE;
  }));
}

BOOL InvalidateRect(HWND window, const RECT* /*rect*/, BOOL /*erase*/) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    record->widget->update();
    return TRUE;
  }));
}

BOOL UpdateWindow(HWND window) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    record->widget->repaint();
    return TRUE;
  }));
}

void* BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint != nullptr) {
    GetClientRect(window, &paint->rcPaint);
  }
  return window;
}

BOOL EndPaint(HWND /*window*/, const PAINTSTRUCT* /*paint*/) {
  return TRUE;
}

}  // namespace kvn::win32ui
