#include "uninstaller/app/message_box.h"

#include <cstdio>
#include <mutex>

namespace kvn::uninstaller {
namespace {

std::mutex& BoxMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageBoxFunction& Installed() {
  static MessageBoxFunction function;
  return function;
}

}  // namespace

void SetMessageBoxFunction(MessageBoxFunction function) {
  std::lock_guard lock(BoxMutex());
  Installed() = std::move(function);
}

void ShowMessageBox(const std::string& text, const std::string& caption, BoxIcon icon) {
  MessageBoxFunction function;
  {
    std::lock_guard lock(BoxMutex());
    function = Installed();
  }
  if (function) {
    function(text, caption, icon);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace kvn::uninstaller
