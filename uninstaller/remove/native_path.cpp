#include "uninstaller/remove/native_path.h"

#include <cstdlib>

#include "platform/system/text.h"

namespace kvn::uninstaller {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char UpperLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsWindowsName(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"|?*").find(c) != name.npos) {
      return false;
    }
  }
  return true;
}

// The names of `rest`, with "." and empty names dropped and ".." resolved, never above the
// start (for rooted paths) or kept (for relative paths, which may name the parent).
std::vector<std::string> Names(std::string_view rest, bool rooted) {
  std::vector<std::string> names;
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
        names.emplace_back(name);
      }
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    start = end + 1;
  }
  return names;
}

std::string Join(std::string base, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (!base.empty() && base.back() != '/') {
      base += '/';
    }
    base += name;
  }
  return base;
}

std::string WithoutTrailingSeparators(std::string text) {
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::optional<std::string> DriveFolder(char letter) {
  if (!IsDriveLetter(letter)) {
    return std::nullopt;
  }
  const char upper = UpperLetter(letter);
  const std::string variable = std::string("KORVANE_DRIVE_") + upper;
  if (const char* folder = std::getenv(variable.c_str()); folder && *folder) {
    return WithoutTrailingSeparators(folder);
  }
  if (upper != 'C') {
    return std::nullopt;
  }
  const char* root = std::getenv("KORVANE_DRIVE_ROOT");
  return WithoutTrailingSeparators(root && *root ? root : "/");
}

std::optional<WindowsPath> ParseWindowsPath(std::string_view logPath) {
  if (logPath.size() < 3 || !IsDriveLetter(logPath[0]) || logPath[1] != ':' ||
      !IsSeparator(logPath[2])) {
    return std::nullopt;
  }
  WindowsPath path;
  path.drive = UpperLetter(logPath[0]);
  path.names = Names(logPath.substr(3), true);
  for (const auto& name : path.names) {
    if (!IsWindowsName(name)) {
      return std::nullopt;
    }
  }
  return path;
}

std::string ComparablePath(const WindowsPath& path) {
  std::string text(1, path.drive);
  text += ":";
  for (const auto& name : path.names) {
    text += '\\';
    text += name;
  }
  return kvn::system::asciiLower(text);
}

std::optional<std::string> NativePath(std::string_view logPath) {
  if (logPath.empty()) {
    return std::nullopt;
  }
  if (logPath.size() >= 2 && logPath[0] == '\\' && IsSeparator(logPath[1])) {
    return std::nullopt;  // a network path
  }
  if (logPath.size() >= 2 && IsDriveLetter(logPath[0]) && logPath[1] == ':') {
    const auto folder = DriveFolder(logPath[0]);
    if (!folder) {
      return std::nullopt;
    }
    return Join(*folder, Names(logPath.substr(2), true));
  }
  if (logPath[0] == '\\') {
    return Join(*DriveFolder('C'), Names(logPath.substr(1), true));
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

}  // namespace kvn::uninstaller
