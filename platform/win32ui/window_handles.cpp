// The handle table: the records of this process's windows by handle, the handles of windows of
// other processes, the lookups between them, and the thread's last error.
#include "platform/win32ui/window_record.h"

#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window.h"
#include "platform/windows/cross_process_messages.h"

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
        windows::takenFromOtherProcess);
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

std::vector<WindowRecord*> topLevelWindowsOfClass(const std::string& className) {
  auto& t = handles();
  std::vector<WindowRecord*> same;
  std::lock_guard guard(t.lock);
  for (auto& [handle, other] : t.records) {
    if (!other->foreign && other->className == className && other->parent == nullptr) {
      same.push_back(other.get());
    }
  }
  return same;
}

}  // namespace detail

using namespace detail;

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD code) {
  lastError = code;
}

}  // namespace kvn::win32ui
