#include "tests/support/private_desktop.h"

#include <stdlib.h>

namespace kvn::test {

PrivateDesktop::PrivateDesktop() {
  const std::pair<const char*, std::filesystem::path> folders[] = {
      {"HOME", home()},
      {"XDG_CONFIG_HOME", configHome()},
      {"XDG_DATA_HOME", dataHome()},
      {"XDG_CONFIG_DIRS", systemConfig()},
      {"XDG_DATA_DIRS", systemData()},
  };
  for (const auto& [name, folder] : folders) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    std::filesystem::create_directories(folder);
    setenv(name, folder.c_str(), 1);
  }
  for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv(name);
  }
}

PrivateDesktop::~PrivateDesktop() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

}  // namespace kvn::test
