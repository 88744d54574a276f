#pragma once
// What every test process shares: its own registry store and the folders of the build.
#include <filesystem>

namespace kvn::test {

// Points KORVANE_REGISTRY at a store file of this process's own, unless the caller set one.
// Called by the test mains before any test runs; child processes inherit the variable.
void isolateProcessEnvironment();

// The folder where the build puts korvane, strandmill, uninstaller and the Skins folder.
std::filesystem::path programFolder();
// The top of the source tree.
std::filesystem::path sourceFolder();

}  // namespace kvn::test
