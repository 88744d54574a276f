// Window classes, and windows of registered classes and predefined controls on Qt widgets: their
// creation and destruction, and the default window procedure.
#include "platform/win32ui/window.h"

#include <QMenuBar>
#include <algorithm>
#include <cstring>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window_record.h"
#include "platform/win32ui/window_widget.h"

namespace kvn::win32ui {
namespace detail {
namespace {

struct ClassEntry {
  WNDCLASSEX fields;
  std::string name;
  std::string menuName;
  WORD atom = 0;
};

std::map<std::string, ClassEntry>& classes() {
  static std::map<std::string, ClassEntry> instance;  // GUI thread only
  return instance;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

Qt::WindowFlags topLevelFlags(DWORD style, DWORD exStyle) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    flags |= Qt::WindowTitleHint;
  } else if (style & WS_POPUP) {
    flags |= Qt::FramelessWindowHint;
  }
  if (style & WS_SYSMENU) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (style & WS_MINIMIZEBOX) {
    flags |= Qt::WindowMinimizeButtonHint;
  }
  if ((style & WS_MAXIMIZEBOX) && (style & WS_THICKFRAME)) {
    flags |= Qt::WindowMaximizeButtonHint;
  }
  if (exStyle & WS_EX_TOPMOST) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  return flags;
}

// The menu bar of a top-level window, built from a menu resource.
void addMenuItems(QMenu* menu, HWND window, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
    } else if (!item.popup.empty()) {
      addMenuItems(menu->addMenu(QString::fromStdString(item.text)), window, item.popup);
    } else {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setEnabled(!item.grayed);
      action->setData(item.id);
      int id = item.id;
      QObject::connect(action, &QAction::triggered,
                       [window, id] { SendMessage(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    }
  }
}

void attachMenu(WindowRecord* record, HMENU menu) {
  const MenuTemplate* menuTemplate = MenuOfHandle(menu);
  if (menuTemplate == nullptr) {
    return;
  }
  auto* bar = new QMenuBar(record->widget);
  HWND window = record->handle;
  for (const MenuItem& item : menuTemplate->items) {
    if (item.popup.empty()) {
      continue;
    }
    QMenu* popup = bar->addMenu(QString::fromStdString(item.text));
    QObject::connect(popup, &QMenu::aboutToShow, [window, menu] {
      SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    });
    addMenuItems(popup, window, item.popup);
  }
  bar->setGeometry(0, 0, record->widget->width(), bar->sizeHint().height());
}

// A class background given as a system colour ((HBRUSH)(COLOR_x + 1)) paints the window in the
// palette's colour of that role; any other brush leaves the palette's window colour.
void applyBackground(QWidget* widget, HBRUSH brush) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value < 1 || value > 31) {
    return;
  }
  QPalette palette = widget->palette();
  int colour = static_cast<int>(value) - 1;
  if (colour == COLOR_WINDOW) {
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  } else if (colour == COLOR_BTNFACE) {
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  }
  widget->setPalette(palette);
}

void sendDestroy(HWND window) {
  WindowRecord* record = recordOf(window);
  if (record == nullptr) {
    return;
  }
  callProcedure(record, WM_DESTROY, 0, 0);
  record = recordOf(window);
  if (record == nullptr) {
    return;
  }
  std::vector<HWND> children = record->children;
  for (HWND child : children) {
    if (WindowRecord* c = recordOf(child); c != nullptr) {
      c->destroying = true;
      if (c->widget) {
        c->widget->hide();
      }
    }
    sendDestroy(child);
  }
}

void sendNcDestroy(HWND window) {
  WindowRecord* record = recordOf(window);
  if (record == nullptr) {
    return;
  }
  std::vector<HWND> children = record->children;
  for (HWND child : children) {
    sendNcDestroy(child);
  }
  record = recordOf(window);
  if (record == nullptr) {
    return;
  }
  callProcedure(record, WM_NCDESTROY, 0, 0);
  record = recordOf(window);
  if (record == nullptr) {
    return;
  }
  killTimersOf(window);
  dropMessagesOf(window);
  if (WindowRecord* parent = recordOf(record->parent); parent != nullptr) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  }
  record->registration.reset();
  removeRecord(window);
}

}  // namespace
}  // namespace detail

using namespace detail;

WORD RegisterClassEx(const WNDCLASSEX* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      windowClass->lpfnWndProc == nullptr) {
    SetLastError(87);  // invalid parameter
    return 0;
  }
  return static_cast<WORD>(callOnGuiThread([&]() -> LRESULT {
    std::string key = lower(windowClass->lpszClassName);
    if (classes().count(key) != 0 || isPredefinedClass(key)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
    static WORD nextAtom = 0xC000;
    ClassEntry entry;
    entry.fields = *windowClass;
    entry.name = windowClass->lpszClassName;
    entry.menuName =
        windowClass->lpszMenuName != nullptr && !IS_INTRESOURCE(windowClass->lpszMenuName)
            ? windowClass->lpszMenuName
            : "";
    entry.atom = nextAtom++;
    WORD atom = entry.atom;
    classes()[key] = std::move(entry);
    return atom;
  }));
}

BOOL UnregisterClass(const char* className, HINSTANCE /*instance*/) {
  if (className == nullptr) {
    return FALSE;
  }
  return static_cast<BOOL>(callOnGuiThread(
      [&]() -> LRESULT { return classes().erase(lower(className)) != 0 ? TRUE : FALSE; }));
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
  if (!HasGui()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!OnGuiThread()) {
    return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
      return reinterpret_cast<LRESULT>(CreateWindowEx(exStyle, className, windowName, style, x, y,
                                                      width, height, parent, menu, instance,
                                                      param));
    }));
  }
  if (className == nullptr || !HasGui()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  WindowRecord* parentRecord = recordOf(parent);
  if (parent != nullptr && (parentRecord == nullptr || parentRecord->foreign) && child) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  std::string key = lower(className);
  auto classEntry = classes().find(key);
  auto record = std::make_unique<WindowRecord>();
  record->className = className;
  record->style = style;
  record->exStyle = exStyle;
  record->instance = instance;
  record->text = windowName != nullptr ? windowName : "";
  if (child) {
    record->parent = parent;
    record->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
  } else if (parentRecord != nullptr) {
    record->owner = parent;
  }
  WindowRecord* made = addRecord(std::move(record));
  HWND window = made->handle;
  QWidget* parentWidget = child ? parentRecord->widget.data() : nullptr;

  if (classEntry == classes().end()) {
    made->control = makeControl(key, made, parentWidget);
    if (!made->control) {
      removeRecord(window);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    made->widget = made->control->widget();
  } else {
    const WNDCLASSEX& fields = classEntry->second.fields;
    made->wndProc = fields.lpfnWndProc;
    made->iconBig = fields.hIcon;
    made->iconSmall = fields.hIconSm;
    made->background = fields.hbrBackground;
    made->className = classEntry->second.name;
    auto* widget = new WindowWidget(window, parentWidget);
    made->widget = widget;
    applyBackground(widget, fields.hbrBackground);
    widget->setCursor(static_cast<Qt::CursorShape>(CursorShapeOf(fields.hCursor)));
  }
  QWidget* widget = made->widget;
  if (child) {
    widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    parentRecord->children.push_back(window);
  } else {
    if (made->owner != nullptr && recordOf(made->owner)->widget) {
      widget->setParent(recordOf(made->owner)->widget, Qt::Window);
    }
    widget->setWindowFlags(topLevelFlags(style, exStyle));
    widget->setWindowTitle(QString::fromStdString(made->text));
    int w = width == CW_USEDEFAULT ? 400 : std::max(width, 1);
    int h = height == CW_USEDEFAULT ? 300 : std::max(height, 1);
    widget->resize(w, h);
    if (x != CW_USEDEFAULT) {
      widget->move(x, y);
    }
    applyIcons(made);
    if (menu != nullptr) {
      attachMenu(made, menu);
    }
  }
  if (made->control) {
    made->control->setText(made->text);  // after the geometry: pictures fit the control
  }
  if (style & WS_DISABLED) {
    widget->setEnabled(false);
  }

  CREATESTRUCT create;
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.cx = width;
  create.cy = height;
  create.x = x;
  create.y = y;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;
  LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  if (!callProcedure(made, WM_NCCREATE, 0, createParam) ||
      (recordOf(window) != nullptr &&
       callProcedure(recordOf(window), WM_CREATE, 0, createParam) == -1)) {
    if (recordOf(window) != nullptr) {
      DestroyWindow(window);
    }
    return nullptr;
  }
  made = recordOf(window);
  if (made == nullptr) {
    return nullptr;
  }
  if (!child) {
    publishTopLevel(made);
  }
  callProcedure(
      made, WM_SIZE, SIZE_RESTORED,
      MAKELPARAM(static_cast<unsigned>(widget->width()), static_cast<unsigned>(widget->height())));
  if ((style & WS_VISIBLE) && recordOf(window) != nullptr) {
    ShowWindow(window, SW_SHOW);
  }
  return window;
}

BOOL DestroyWindow(HWND window) {
  if (!OnGuiThread()) {
    return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT { return DestroyWindow(window); }));
  }
  WindowRecord* record = recordOf(window);
  if (record == nullptr || record->foreign) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (record->destroying) {
    return TRUE;
  }
  record->destroying = true;
  if (record->widget) {
    record->widget->hide();
  }
  if (record->owner != nullptr) {
    // An owned window going away gives input back to its owner.
    if (WindowRecord* owner = recordOf(record->owner); owner != nullptr && owner->widget) {
      owner->widget->activateWindow();
    }
  }
  QPointer<QWidget> widget = record->widget;
  sendDestroy(window);
  sendNcDestroy(window);
  if (widget) {
    widget->deleteLater();  // the child controls' widgets go with it
  }
  return TRUE;
}

LRESULT DefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = recordOf(window);
  if (record == nullptr) {
    return 0;
  }
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETTEXT:
      setTextOf(record, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) {
        return 0;
      }
      std::string text = textOf(record);
      size_t count = std::min<size_t>(text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), text.data(), count);
      reinterpret_cast<char*>(lParam)[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(textOf(record).size());
    case WM_ERASEBKGND:
      return 1;
    case WM_SETICON: {
      HICON previous = wParam == ICON_BIG ? record->iconBig : record->iconSmall;
      (wParam == ICON_BIG ? record->iconBig : record->iconSmall) = reinterpret_cast<HICON>(lParam);
      applyIcons(record);
      return reinterpret_cast<LRESULT>(previous);
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(window, msg, wParam, lParam) : 0;
}

}  // namespace kvn::win32ui
