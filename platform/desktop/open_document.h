#pragma once
// Opens a document with the program the desktop has chosen for its type (a help page with the
// desktop's web browser), through the desktop's own opener, xdg-open, which follows the running
// desktop's choices. Returns at once: the program runs on its own and is not waited for. False
// when the file is not there or the opener cannot be started.
#include <filesystem>

namespace kvn::desktop {

bool openDocument(const std::filesystem::path& file);

}  // namespace kvn::desktop
