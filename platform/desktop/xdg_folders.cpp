#include "platform/desktop/xdg_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kvn::desktop {
namespace {

std::filesystem::path absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path folderFromVariable(const char* name, const char* belowHome) {
  std::filesystem::path folder = absoluteVariable(name);
  return folder.empty() ? homeFolder() / belowHome : folder;
}

}  // namespace

std::filesystem::path homeFolder() {
  std::filesystem::path home = absoluteVariable("HOME");
  if (home.empty()) {
    const passwd* user = ::getpwuid(::getuid());
    home = user && user->pw_dir && *user->pw_dir == '/' ? user->pw_dir : "/";
  }
  return home;
}

std::filesystem::path dataHome() {
  return folderFromVariable("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path configHome() {
  return folderFromVariable("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path applicationsFolder() {
  return dataHome() / "applications";
}

std::filesystem::path autostartFolder() {
  return configHome() / "autostart";
}

std::filesystem::path mimeAppsListFile() {
  return configHome() / "mimeapps.list";
}

}  // namespace kvn::desktop
