#pragma once
// What every test process shares: its own registry store and the folders of the build.
#include <filesystem>

namespace kvn::test {

// Gives this test process a folder of its own in the temporary folder, removed when the
// process ends, and inside it the registry store (KORVANE_REGISTRY), the runtime folder for
// window directory entries and server sockets (KORVANE_RUNTIME_DIR), the desktop's folders
// (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR) and the temporary folder (TMPDIR), whatever
// the caller's environment names: tests never touch a user's own. Folders of test processes
// that ended without removing theirs (a crash, a time-out) are removed first. Called by the
// test mains before any test runs; child processes inherit all of it.
void isolateProcessEnvironment();

// The folder where the build puts korvane, strandmill, uninstaller and the Skins folder.
std::filesystem::path programFolder();
// The top of the source tree.
std::filesystem::path sourceFolder();

}  // namespace kvn::test
