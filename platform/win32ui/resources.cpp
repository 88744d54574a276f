// Shared picture, cursor and menu handles: process-wide tables, filled on first load and kept
// for the life of the process (a resource handle stays valid once handed out).
#include "platform/win32ui/resources.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <mutex>
#include <unordered_map>

#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui {
namespace {

struct ResourceTables {
  std::mutex lock;
  uintptr_t nextHandle = 0x1000;
  std::unordered_map<uintptr_t, QImage> icons;
  std::unordered_map<uintptr_t, QImage> bitmaps;
  std::unordered_map<uintptr_t, int> cursors;
  std::unordered_map<uintptr_t, const MenuTemplate*> menus;
  // (module, kind, number) -> handle, so loading twice gives the same handle.
  std::map<std::tuple<const void*, int, int>, uintptr_t> loaded;
};

ResourceTables& tables() {
  static ResourceTables instance;
  return instance;
}

int numberOf(ResourceName name) {
  if (name == nullptr || !IS_INTRESOURCE(name)) {
    return -1;
  }
  return static_cast<int>(reinterpret_cast<uintptr_t>(name));
}

enum Kind { kIcon = 1, kBitmap = 2, kCursor = 3, kMenu = 4 };

QImage standardIcon(int number) {
  QStyle::StandardPixmap which;
  switch (number) {
    case IDI_HAND:
      which = QStyle::SP_MessageBoxCritical;
      break;
    case IDI_QUESTION:
      which = QStyle::SP_MessageBoxQuestion;
      break;
    case IDI_EXCLAMATION:
      which = QStyle::SP_MessageBoxWarning;
      break;
    case IDI_ASTERISK:
      which = QStyle::SP_MessageBoxInformation;
      break;
    case IDI_APPLICATION:
      which = QStyle::SP_DesktopIcon;
      break;
    default:
      return {};
  }
  if (QApplication::instance() == nullptr) {
    return {};
  }
  return QApplication::style()->standardIcon(which).pixmap(32, 32).toImage();
}

// Looks the handle up or makes it with `make`; 0 when make gives nothing.
template <typename Make>
uintptr_t loadOnce(const void* module, Kind kind, int number, Make make) {
  auto& t = tables();
  std::lock_guard guard(t.lock);
  auto key = std::make_tuple(module, static_cast<int>(kind), number);
  if (auto found = t.loaded.find(key); found != t.loaded.end()) {
    return found->second;
  }
  uintptr_t handle = t.nextHandle;
  if (!make(handle, t)) {
    return 0;
  }
  t.nextHandle += 16;
  t.loaded[key] = handle;
  return handle;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, ResourceName name) {
  int number = numberOf(name);
  if (instance == nullptr || number < 0) {
    return nullptr;
  }
  auto found = instance->dialogs.find(number);
  return found == instance->dialogs.end() ? nullptr : &found->second;
}

namespace {

// A picture resource of the module (or a standard icon without a module), loaded once.
uintptr_t loadPicture(HINSTANCE instance, Kind kind, int number) {
  return loadOnce(instance, kind, number, [&](uintptr_t handle, ResourceTables& t) {
    QImage image;
    if (instance == nullptr) {
      image = kind == kIcon ? standardIcon(number) : QImage();
    } else {
      const auto& pictures = kind == kIcon ? instance->icons : instance->bitmaps;
      if (auto found = pictures.find(number); found != pictures.end()) {
        image = found->second();
      }
    }
    if (image.isNull()) {
      return false;
    }
    (kind == kIcon ? t.icons : t.bitmaps)[handle] = image;
    return true;
  });
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, ResourceName name) {
  return reinterpret_cast<HICON>(loadPicture(instance, kIcon, numberOf(name)));
}

HBITMAP LoadBitmap(HINSTANCE instance, ResourceName name) {
  return reinterpret_cast<HBITMAP>(loadPicture(instance, kBitmap, numberOf(name)));
}

HCURSOR LoadCursor(HINSTANCE instance, ResourceName name) {
  int number = numberOf(name);
  uintptr_t handle = loadOnce(instance, kCursor, number, [&](uintptr_t h, ResourceTables& t) {
    if (instance != nullptr) {
      return false;
    }
    if (number == IDC_ARROW) {
      t.cursors[h] = Qt::ArrowCursor;
    } else if (number == IDC_WAIT) {
      t.cursors[h] = Qt::WaitCursor;
    } else {
      return false;
    }
    return true;
  });
  return reinterpret_cast<HCURSOR>(handle);
}

HMENU LoadMenu(HINSTANCE instance, ResourceName name) {
  int number = numberOf(name);
  uintptr_t handle = loadOnce(instance, kMenu, number, [&](uintptr_t h, ResourceTables& t) {
    if (instance == nullptr) {
      return false;
    }
    auto found = instance->menus.find(number);
    if (found == instance->menus.end()) {
      return false;
    }
    t.menus[h] = &found->second;
    return true;
  });
  return reinterpret_cast<HMENU>(handle);
}

namespace {

uintptr_t addPicture(Kind kind, const QImage& image) {
  if (image.isNull()) {
    return 0;
  }
  auto& t = tables();
  std::lock_guard guard(t.lock);
  uintptr_t handle = t.nextHandle;
  t.nextHandle += 16;
  (kind == kIcon ? t.icons : t.bitmaps)[handle] = image;
  return handle;
}

}  // namespace

HICON CreateIconFromImage(const QImage& image) {
  return reinterpret_cast<HICON>(addPicture(kIcon, image));
}

HBITMAP CreateBitmapFromImage(const QImage& image) {
  return reinterpret_cast<HBITMAP>(addPicture(kBitmap, image));
}

BOOL DestroyIcon(HICON icon) {
  return ImageOfIcon(icon).isNull() ? FALSE : TRUE;
}

BOOL DeleteObject(HBITMAP bitmap) {
  return ImageOfBitmap(bitmap).isNull() ? FALSE : TRUE;
}

QImage ImageOfIcon(HICON icon) {
  auto& t = tables();
  std::lock_guard guard(t.lock);
  auto found = t.icons.find(reinterpret_cast<uintptr_t>(icon));
  return found == t.icons.end() ? QImage() : found->second;
}

QImage ImageOfBitmap(HBITMAP bitmap) {
  auto& t = tables();
  std::lock_guard guard(t.lock);
  auto found = t.bitmaps.find(reinterpret_cast<uintptr_t>(bitmap));
  return found == t.bitmaps.end() ? QImage() : found->second;
}

const MenuTemplate* MenuOfHandle(HMENU menu) {
  auto& t = tables();
  std::lock_guard guard(t.lock);
  auto found = t.menus.find(reinterpret_cast<uintptr_t>(menu));
  return found == t.menus.end() ? nullptr : found->second;
}

int CursorShapeOf(HCURSOR cursor) {
  auto& t = tables();
  std::lock_guard guard(t.lock);
  auto found = t.cursors.find(reinterpret_cast<uintptr_t>(cursor));
  return found == t.cursors.end() ? static_cast<int>(Qt::ArrowCursor) : found->second;
}

}  // namespace kvn::win32ui
