#include "tests/support/test_environment.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace kvn::test {

void isolateProcessEnvironment() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kvn-test-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  if (!getenv("KORVANE_REGISTRY")) {
    const auto store = dir / "registry.sqlite";
    std::filesystem::remove(store);
    setenv("KORVANE_REGISTRY", store.c_str(), 1);
  }
  if (!getenv("KORVANE_RUNTIME_DIR")) {
    const auto runtime = dir / "runtime";
    std::filesystem::create_directories(runtime);
    setenv("KORVANE_RUNTIME_DIR", runtime.c_str(), 1);
  }
}

std::filesystem::path programFolder() {
  return KORVANE_BIN_DIR;
}
std::filesystem::path sourceFolder() {
  return KORVANE_SOURCE_DIR;
}

}  // namespace kvn::test
