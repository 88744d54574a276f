#include "uninstaller/remove/native_path.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace kvn::uninstaller {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The names of `rest`, with "." and empty names dropped and ".." resolved, never above the
// start (for rooted paths) or kept (for relative paths, which may name the parent).
std::vector<std::string_view> Names(std::string_view rest, bool rooted) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) {
      ++end;
    }
    const std::string_view name = rest.substr(start, end - start);
    if (name == "..") {
      if (!names.empty() && names.back() != "..") {
        names.pop_back();
      } else if (!rooted) {
        names.push_back(name);
      }
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  return names;
}

std::string Join(std::string base, const std::vector<std::string_view>& names) {
  for (const auto name : names) {
    if (!base.empty() && base.back() != '/') {
      base += '/';
    }
    base += name;
  }
  return base;
}

}  // namespace

std::string DriveRoot() {
  const char* root = std::getenv("KORVANE_DRIVE_ROOT");
  std::string text = root && *root ? root : "/";
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

std::optional<std::string> NativePath(std::string_view logPath) {
  if (logPath.empty()) {
    return std::nullopt;
  }
  if (logPath.size() >= 2 && IsSeparator(logPath[0]) && IsSeparator(logPath[1]) &&
      logPath[0] == '\\') {
    return std::nullopt;  // a network path
  }
  if (logPath.size() >= 2 && std::isalpha(static_cast<unsigned char>(logPath[0])) &&
      logPath[1] == ':') {
    return Join(DriveRoot(), Names(logPath.substr(2), true));
  }
  if (logPath[0] == '\\') {
    return Join(DriveRoot(), Names(logPath.substr(1), true));
  }
  if (logPath[0] == '/') {
    return Join("/", Names(logPath.substr(1), true));
  }
  const std::string relative = Join("", Names(logPath, false));
  if (relative.empty()) {
    return std::string(".");
  }
  return relative;
}

std::string WindowsFolder() {
  if (const char* folder = std::getenv("KORVANE_WINDOWS_FOLDER"); folder && *folder) {
    return folder;
  }
  return *NativePath("C:\\Windows");
}

}  // namespace kvn::uninstaller
