#include "uninstaller/remove/shared_files.h"

#include <cstring>

#include "platform/registry/registry.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/remove/removal_journal.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;
namespace sys = kvn::system;

constexpr std::uint32_t kHighestCount = 0x7FFFFFFF;

}  // namespace

SharedCount SharedFileOps::DecrementCount(const std::string& path, RemovalJournal* journal) const {
  using State = SharedCount::State;
  reg::Key key;
  if (reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key,
                   reg::kKeyQueryValue | reg::kKeySetValue) != sys::kErrorSuccess) {
    return {State::Unreadable};
  }
  reg::Value value;
  const sys::ErrorCode read = key.queryValue(path, value);
  if (read == sys::kErrorFileNotFound) {
    return {State::None};
  }
  if (read != sys::kErrorSuccess || value.kind != reg::ValueKind::Dword ||
      value.data.size() != sizeof(std::uint32_t)) {
    return {State::Unreadable};
  }
  std::uint32_t count = 0;
  std::memcpy(&count, value.data.data(), sizeof count);  // the store keeps it little-endian
  if (count > kHighestCount) {
    return {State::Unreadable};
  }
  if (journal) {
    if (const auto recorded = journal->Recorded(path)) {
      if (*recorded != count || count == 0) {
        return {State::Counted, count};  // taken by the interrupted run
      }
    } else if (!journal->Record(path, count)) {
      return {State::Unreadable};
    }
  }
  if (count == 0) {
    return {State::Counted, 0};
  }
  if (key.setDword(path, count - 1) != sys::kErrorSuccess) {
    return {State::Unreadable};
  }
  return {State::Counted, count - 1};
}

void SharedFileOps::DeleteCount(const std::string& path) const {
  reg::Key key;
  if (reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key, reg::kKeySetValue) ==
      sys::kErrorSuccess) {
    key.deleteValue(path);
  }
}

bool SharedFileOps::DeleteFileOrSchedule(DriveEntries& drives,
                                         const DriveEntries::Entry& entry) const {
  if (entry.state == DriveEntries::State::Refused) {
    return false;
  }
  const sys::ErrorCode result = drives.DeleteFile(entry);
  if (result == sys::kErrorSuccess || result == sys::kErrorFileNotFound) {
    return true;
  }
  return AddPendingFileOperation(entry.native, "");
}

bool ScheduleDeleteOnReboot(const std::string& path, const std::string& destination) {
  return AddPendingFileOperation(path, destination);
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t last = path.find_last_of("\\/");
  if (last == std::string::npos) {
    folder.clear();
    name = path;
    return;
  }
  folder = path.substr(0, last);
  name = path.substr(last + 1);
}

std::string SharedFilePromptText(const std::string& path) {
  std::string folder, name;
  SplitPath(path, folder, name);
  std::string text = GetText(1302);
  SubstituteArgs(text, name, folder);
  return text;
}

}  // namespace kvn::uninstaller
