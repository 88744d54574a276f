#pragma once
// The runtime folder: where this user's processes publish their windows and their local sockets.
// KORVANE_RUNTIME_DIR when set (tests give each test process its own; children inherit it), else
// $XDG_RUNTIME_DIR/korvane, else /tmp/korvane-<uid>. Created on first use, readable only by the
// user. A name in a shared folder that is a link, or not the user's own folder, is not used; the
// folder then is ~/.cache/korvane-runtime.
#include <filesystem>

namespace kvn::windows {

std::filesystem::path runtimeFolder();

}  // namespace kvn::windows
