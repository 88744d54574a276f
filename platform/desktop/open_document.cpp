#include "platform/desktop/open_document.h"

#include "platform/system/process.h"

namespace kvn::desktop {

bool openDocument(const std::filesystem::path& file) {
  std::error_code error;
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) {
    return false;
  }
  // The opener's process is reaped by the process layer when it ends; the handle may go.
  system::Process opener;
  return system::startProcess(std::vector<std::string>{"xdg-open", file.string()},
                              system::StartOptions{}, opener) == system::kErrorSuccess;
}

}  // namespace kvn::desktop
