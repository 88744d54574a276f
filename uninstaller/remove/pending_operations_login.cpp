#include "uninstaller/remove/pending_operations_login.h"

#include <string>

#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/desktop/user_file.h"
#include "platform/desktop/xdg_folders.h"
#include "uninstaller/remove/pending_file_operations.h"

namespace kvn::uninstaller {
namespace {

constexpr char kEntryGroup[] = "Desktop Entry";

}  // namespace

std::filesystem::path PendingOperationsProgramCopy() {
  return desktop::dataHome() / "korvane" / kPendingOperationsProgram;
}

std::filesystem::path PendingOperationsLoginEntry() {
  return desktop::autostartFolder() / (std::string(kPendingOperationsProgram) + ".desktop");
}

bool StagePendingOperationsProgram(const std::filesystem::path& program) {
  std::string bytes;
  return desktop::readWholeFile(program, bytes) && !bytes.empty() &&
         desktop::writeUserFile(PendingOperationsProgramCopy(), bytes, 0755);
}

bool ArmPendingOperationsAtLogin() {
  std::error_code error;
  if (ReadPendingFileOperations().empty() ||
      !std::filesystem::exists(PendingOperationsProgramCopy(), error)) {
    return false;
  }
  const auto list = std::filesystem::absolute(PendingOperationsFile(), error);
  const auto exec = desktop::execValue({{PendingOperationsProgramCopy().string()},
                                        {(error ? PendingOperationsFile() : list).string()}});
  if (!exec) {
    return false;
  }
  desktop::KeyFile entry;
  entry.setValue(kEntryGroup, "Type", "Application");
  entry.setValue(kEntryGroup, "Name", "Korvane pending file operations");
  entry.setValue(kEntryGroup, "Comment",
                 "Finishes the deletions that an uninstall left for the next login");
  entry.setValue(kEntryGroup, "Exec", *exec);
  entry.setValue(kEntryGroup, "Terminal", "false");
  entry.setValue(kEntryGroup, "NoDisplay", "true");
  std::string written;
  if (desktop::readWholeFile(PendingOperationsLoginEntry(), written) && written == entry.text()) {
    return true;
  }
  return desktop::writeUserFile(PendingOperationsLoginEntry(), entry.text());
}

bool DisarmPendingOperationsAtLogin() {
  const bool entry = desktop::removeUserFile(PendingOperationsLoginEntry());
  return desktop::removeUserFile(PendingOperationsProgramCopy()) && entry;
}

}  // namespace kvn::uninstaller
