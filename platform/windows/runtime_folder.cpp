#include "platform/windows/runtime_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace kvn::windows {

std::filesystem::path runtimeFolder() {
  std::filesystem::path folder;
  if (const char* dir = getenv("KORVANE_RUNTIME_DIR"); dir && *dir) {
    folder = dir;
  } else if (const char* xdg = getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    folder = std::filesystem::path(xdg) / "korvane";
  } else {
    folder = "/tmp/korvane-" + std::to_string(static_cast<unsigned long>(getuid()));
  }
  std::error_code ec;
  if (std::filesystem::create_directories(folder, ec)) {
    chmod(folder.c_str(), 0700);
  }
  return folder;
}

}  // namespace kvn::windows
