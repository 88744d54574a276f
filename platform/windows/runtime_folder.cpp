#include "platform/windows/runtime_folder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace kvn::windows {

namespace {

// Creates the folder readable only by the user; false when it exists but is not a folder of
// this user (a shared temporary folder where someone else made the name first).
bool ownFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (std::filesystem::create_directories(folder, ec))
    chmod(folder.c_str(), 0700);
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

std::filesystem::path runtimeFolder() {
  if (const char* dir = getenv("KORVANE_RUNTIME_DIR"); dir && *dir) {
    std::filesystem::path folder = dir;
    ownFolder(folder);
    return folder;
  }
  if (const char* xdg = getenv("XDG_RUNTIME_DIR"); xdg && *xdg) {
    std::filesystem::path folder = std::filesystem::path(xdg) / "korvane";
    if (ownFolder(folder))
      return folder;
  }
  std::filesystem::path folder =
      "/tmp/korvane-" + std::to_string(static_cast<unsigned long>(getuid()));
  if (ownFolder(folder))
    return folder;
  // Someone else holds that name: fall back to a folder in the user's home.
  const char* home = getenv("HOME");
  folder = std::filesystem::path(home && *home ? home : "/") / ".cache" / "korvane-runtime";
  ownFolder(folder);
  return folder;
}

}  // namespace kvn::windows
