#pragma once
// What every test process shares: its own registry store and the folders of the build.
#include <filesystem>

namespace kvn::test {

// Gives this test process a registry store (KORVANE_REGISTRY) and a runtime folder for window
// directory entries and server sockets (KORVANE_RUNTIME_DIR) of its own, unless the caller set
// them. Called by the test mains before any test runs; child processes inherit both.
void isolateProcessEnvironment();

// The folder where the build puts korvane, strandmill, uninstaller and the Skins folder.
std::filesystem::path programFolder();
// The top of the source tree.
std::filesystem::path sourceFolder();

}  // namespace kvn::test
