// A window's state: visibility, enabling, caption, class name, window and class values, its
// relatives and dialog id, the focus, and the lookup of top-level windows by class and caption.
#include "platform/win32ui/window.h"

#include <QApplication>
#include <algorithm>
#include <cstring>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {

using namespace detail;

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
    for (WindowRecord* other : topLevelWindowsOfClass(record->className)) {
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

}  // namespace kvn::win32ui
