// Windows of registered classes and predefined controls on Qt widgets; the handle table; the
// default window procedure.
#include "platform/win32ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win32ui/cross_process.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window_record.h"
#include "platform/win32ui/window_widget.h"

namespace kvn::win32ui {
namespace detail {
namespace {

struct HandleTable {
  std::mutex lock;
  uintptr_t next = 0x10000;
  std::unordered_map<HWND, std::shared_ptr<WindowRecord>> records;
  std::map<windows::WindowId, HWND> published;
  std::map<windows::WindowId, HWND> foreign;
};

HandleTable& handles() {
  static HandleTable instance;
  return instance;
}

thread_local DWORD lastError = 0;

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

WindowRecord* addRecord(std::unique_ptr<WindowRecord> record) {
  auto& t = handles();
  std::lock_guard guard(t.lock);
  HWND handle = reinterpret_cast<HWND>(t.next);
  t.next += 4;
  record->handle = handle;
  WindowRecord* raw = record.get();
  t.records[handle] = std::move(record);
  return raw;
}

WindowRecord* recordOf(HWND window) {
  if (window == nullptr) {
    return nullptr;
  }
  auto& t = handles();
  std::lock_guard guard(t.lock);
  auto found = t.records.find(window);
  return found == t.records.end() ? nullptr : found->second.get();
}

bool isLive(HWND window) {
  return recordOf(window) != nullptr;
}

std::optional<windows::WindowId> foreignIdOf(HWND window) {
  auto& t = handles();
  std::lock_guard guard(t.lock);
  auto found = t.records.find(window);
  if (found == t.records.end() || !found->second->foreign) {
    return std::nullopt;
  }
  return found->second->foreignId;
}

std::vector<HWND> liveWindows() {
  auto& t = handles();
  std::lock_guard guard(t.lock);
  std::vector<HWND> all;
  for (auto& [handle, record] : t.records) {
    if (!record->foreign) {
      all.push_back(handle);
    }
  }
  std::sort(all.begin(), all.end(), [](HWND a, HWND b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
  });
  return all;
}

void removeRecord(HWND window) {
  std::shared_ptr<WindowRecord> doomed;
  {
    auto& t = handles();
    std::lock_guard guard(t.lock);
    auto found = t.records.find(window);
    if (found == t.records.end()) {
      return;
    }
    doomed = std::move(found->second);
    t.records.erase(found);
    for (auto it = t.published.begin(); it != t.published.end(); ++it) {
      if (it->second == window) {
        t.published.erase(it);
        break;
      }
    }
  }
  // Callers up the stack may still hold the record: free it once they have returned.
  if (QCoreApplication::instance() != nullptr) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [doomed] {}, Qt::QueuedConnection);
  }
}

HWND localWindowOf(const windows::WindowId& id) {
  auto& t = handles();
  std::lock_guard guard(t.lock);
  auto found = t.published.find(id);
  return found == t.published.end() ? nullptr : found->second;
}

HWND foreignHandleOf(const windows::WindowId& id) {
  {
    auto& t = handles();
    std::lock_guard guard(t.lock);
    if (auto found = t.foreign.find(id); found != t.foreign.end()) {
      return found->second;
    }
  }
  auto record = std::make_unique<WindowRecord>();
  record->foreign = true;
  record->foreignId = id;
  HWND handle = addRecord(std::move(record))->handle;
  auto& t = handles();
  std::lock_guard guard(t.lock);
  t.foreign[id] = handle;
  return handle;
}

HWND windowOfWidget(const QWidget* widget) {
  if (widget == nullptr) {
    return nullptr;
  }
  auto& t = handles();
  std::lock_guard guard(t.lock);
  for (auto& [handle, record] : t.records) {
    if (record->widget == widget || (record->control && record->control->widget() == widget)) {
      return handle;
    }
  }
  return nullptr;
}

void publishTopLevel(WindowRecord* record) {
  HWND window = record->handle;
  try {
    record->registration = std::make_unique<windows::WindowRegistration>(
        record->className, record->text,
        [window](uint32_t msg, uintptr_t wParam, intptr_t lParam) -> intptr_t {
          return SendMessage(window, msg, wParam, lParam);
        },
        [window](const std::string& caption) { SetWindowText(window, caption.c_str()); },
        TakesFromOtherProcess);
  } catch (const std::exception&) {
    record->registration.reset();  // the window works on, unlisted
    return;
  }
  auto& t = handles();
  std::lock_guard guard(t.lock);
  t.published[record->registration->id()] = window;
}

LRESULT callProcedure(WindowRecord* record, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (record->isDialog) {
    return dialogProcedure(record, msg, wParam, lParam);
  }
  if (record->control) {
    if (auto answer = record->control->handle(msg, wParam, lParam)) {
      return *answer;
    }
    return DefWindowProc(record->handle, msg, wParam, lParam);
  }
  if (record->wndProc != nullptr) {
    return record->wndProc(record->handle, msg, wParam, lParam);
  }
  return DefWindowProc(record->handle, msg, wParam, lParam);
}

std::string textOf(WindowRecord* record) {
  if (record->control) {
    return record->control->text();
  }
  return record->text;
}

void setTextOf(WindowRecord* record, const std::string& text) {
  if (record->control) {
    record->control->setText(text);
    return;
  }
  record->text = text;
  if (record->widget && record->widget->isWindow()) {
    record->widget->setWindowTitle(QString::fromStdString(text));
  }
  if (record->registration) {
    record->registration->setCaption(text);
  }
}

void applyIcons(WindowRecord* record) {
  if (!record->widget) {
    return;
  }
  QIcon icon;
  for (HICON handle : {record->iconSmall, record->iconBig}) {
    QImage image = ImageOfIcon(handle);
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
  }
  record->widget->setWindowIcon(icon);
}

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

BOOL IsWindow(HWND window) {
  if (auto foreignId = foreignIdOf(window)) {
    return windows::isWindow(*foreignId) ? TRUE : FALSE;
  }
  return isLive(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    return record != nullptr && record->widget && record->widget->isVisible();
  }));
}

BOOL IsWindowEnabled(HWND window) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    return record != nullptr && record->widget && record->widget->isEnabled();
  }));
}

BOOL ShowWindow(HWND window, int command) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    bool wasVisible = !record->widget->isHidden();
    if (command == SW_HIDE) {
      record->widget->hide();
    } else if (command == SW_MINIMIZE) {
      record->widget->showMinimized();
    } else {
      record->widget->show();
      if (record->widget->isWindow() && command != SW_SHOWNA) {
        if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
          record->widget->raise();  // the offscreen platform has no stacking order
        }
        record->widget->activateWindow();
        if (record->registration) {
          record->registration->bringToTop();
        }
      }
    }
    return wasVisible;
  }));
}

BOOL EnableWindow(HWND window, BOOL enable) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || !record->widget) {
      return FALSE;
    }
    bool wasDisabled = !record->widget->isEnabled();
    record->widget->setEnabled(enable != FALSE);
    if (enable) {
      record->style &= ~WS_DISABLED;
    } else {
      record->style |= WS_DISABLED;
    }
    if (wasDisabled == (enable != FALSE)) {
      callProcedure(record, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return wasDisabled;
  }));
}

BOOL SetWindowText(HWND window, const char* text) {
  if (auto foreignId = foreignIdOf(window)) {
    return windows::setWindowCaption(*foreignId, text != nullptr ? text : "") ? TRUE : FALSE;
  }
  return static_cast<BOOL>(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

std::string WindowText(HWND window) {
  if (auto foreignId = foreignIdOf(window)) {
    return windows::windowCaption(*foreignId).value_or("");
  }
  LRESULT length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  LRESULT copied =
      SendMessage(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::max<LRESULT>(copied, 0)));
  return text;
}

int GetWindowText(HWND window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  std::string text = WindowText(window);
  size_t count = std::min<size_t>(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

int GetWindowTextLength(HWND window) {
  return static_cast<int>(WindowText(window).size());
}

int GetClassName(HWND window, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  std::string name;
  if (auto foreignId = foreignIdOf(window)) {
    name = windows::windowClassName(*foreignId).value_or("");
  } else {
    callOnGuiThread([&]() -> LRESULT {
      if (WindowRecord* record = recordOf(window); record != nullptr) {
        name = record->className;
      }
      return 0;
    });
  }
  size_t count = std::min<size_t>(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

LONG_PTR GetWindowLongPtr(HWND window, int index) {
  return callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || record->foreign) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    switch (index) {
      case GWLP_USERDATA:
        return record->userData;
      case GWLP_ID:
        return record->id;
      case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
      case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
      case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->wndProc);
      default:
        break;
    }
    if (record->isDialog && index == DWLP_MSGRESULT) {
      return record->messageResult;
    }
    if (record->isDialog && index == DWLP_USER) {
      return record->dialogUser;
    }
    if (record->isDialog && index == DWLP_DLGPROC) {
      return reinterpret_cast<LONG_PTR>(record->dlgProc);
    }
    return 0;
  });
}

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  return callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || record->foreign) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
      case GWLP_USERDATA:
        previous = record->userData;
        record->userData = value;
        return previous;
      case GWLP_ID:
        previous = record->id;
        record->id = static_cast<int>(value);
        return previous;
      case GWL_STYLE:
        previous = static_cast<LONG_PTR>(record->style);
        record->style = static_cast<DWORD>(value);
        return previous;
      case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(record->exStyle);
        record->exStyle = static_cast<DWORD>(value);
        return previous;
      case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(record->wndProc);
        record->wndProc = reinterpret_cast<WNDPROC>(value);
        return previous;
      default:
        break;
    }
    if (record->isDialog && index == DWLP_MSGRESULT) {
      previous = record->messageResult;
      record->messageResult = value;
    } else if (record->isDialog && index == DWLP_USER) {
      previous = record->dialogUser;
      record->dialogUser = value;
    } else if (record->isDialog && index == DWLP_DLGPROC) {
      previous = reinterpret_cast<LONG_PTR>(record->dlgProc);
      record->dlgProc = reinterpret_cast<DLGPROC>(value);
    }
    return previous;
  });
}

UINT_PTR GetClassLongPtr(HWND window, int index) {
  return static_cast<UINT_PTR>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr) {
      return 0;
    }
    if (index == GCLP_HICON) {
      return reinterpret_cast<LRESULT>(record->iconBig);
    }
    if (index == GCLP_HICONSM) {
      return reinterpret_cast<LRESULT>(record->iconSmall);
    }
    return 0;
  }));
}

UINT_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
  return static_cast<UINT_PTR>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || record->foreign) {
      return 0;
    }
    HICON icon = reinterpret_cast<HICON>(value);
    HICON previous = nullptr;
    if (index == GCLP_HICON) {
      previous = record->iconBig;
      record->iconBig = icon;
    } else if (index == GCLP_HICONSM) {
      previous = record->iconSmall;
      record->iconSmall = icon;
    } else {
      return 0;
    }
    // The class's other windows of this kind take the icon too.
    auto& t = handles();
    std::vector<WindowRecord*> same;
    {
      std::lock_guard guard(t.lock);
      for (auto& [handle, other] : t.records) {
        if (!other->foreign && other->className == record->className && other->parent == nullptr) {
          same.push_back(other.get());
        }
      }
    }
    for (WindowRecord* other : same) {
      (index == GCLP_HICON ? other->iconBig : other->iconSmall) = icon;
      applyIcons(other);
    }
    return reinterpret_cast<LRESULT>(previous);
  }));
}

HWND GetParent(HWND window) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr) {
      return 0;
    }
    return reinterpret_cast<LRESULT>(record->parent != nullptr ? record->parent : record->owner);
  }));
}

HWND GetWindow(HWND window, UINT relation) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || relation != GW_OWNER || record->parent != nullptr) {
      return 0;
    }
    return reinterpret_cast<LRESULT>(record->owner);
  }));
}

HWND GetDlgItem(HWND dialog, int id) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(dialog);
    if (record == nullptr) {
      return 0;
    }
    for (HWND child : record->children) {
      if (WindowRecord* c = recordOf(child); c != nullptr && c->id == id) {
        return reinterpret_cast<LRESULT>(child);
      }
    }
    return 0;
  }));
}

int GetDlgCtrlID(HWND control) {
  return static_cast<int>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(control);
    return record != nullptr && record->parent != nullptr ? record->id : 0;
  }));
}

HWND GetDesktopWindow() {
  static HWND desktop = [] {
    auto record = std::make_unique<WindowRecord>();
    record->className = WC_DIALOG;
    record->destroying = true;  // never destroyed, never published
    return addRecord(std::move(record))->handle;
  }();
  return desktop;
}

HWND SetFocus(HWND window) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    HWND previous = windowOfWidget(QApplication::focusWidget());
    WindowRecord* record = recordOf(window);
    if (record != nullptr && record->widget) {
      record->widget->setFocus(Qt::OtherFocusReason);
    }
    return reinterpret_cast<LRESULT>(previous);
  }));
}

HWND GetFocus() {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    return reinterpret_cast<LRESULT>(windowOfWidget(QApplication::focusWidget()));
  }));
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

HWND FindWindow(const char* className, const char* windowName) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    windows::WindowId id = windows::findWindow(className, windowName);
    if (id.isNull()) {
      return 0;
    }
    if (HWND local = localWindowOf(id); local != nullptr) {
      return reinterpret_cast<LRESULT>(local);
    }
    if (id.processId == static_cast<int32_t>(QCoreApplication::applicationPid())) {
      return 0;  // a window of ours that is being destroyed
    }
    return reinterpret_cast<LRESULT>(foreignHandleOf(id));
  }));
}

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD code) {
  lastError = code;
}

}  // namespace kvn::win32ui
