#include "tests/support/test_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace kvn::test {

void isolateProcessEnvironment() {
  if (getenv("KORVANE_REGISTRY")) {
    return;
  }
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kvn-registry-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  const auto store = dir / "registry.sqlite";
  std::filesystem::remove(store);
  setenv("KORVANE_REGISTRY", store.c_str(), 1);
}

std::filesystem::path programFolder() {
  return KORVANE_BIN_DIR;
}
std::filesystem::path sourceFolder() {
  return KORVANE_SOURCE_DIR;
}

}  // namespace kvn::test
