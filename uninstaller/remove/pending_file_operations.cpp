#include "uninstaller/remove/pending_file_operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/registry/registry.h"
#include "platform/system/files.h"
#include "uninstaller/remove/pending_operations_login.h"
#include "uninstaller/remove/text_pair_file.h"

namespace kvn::uninstaller {
namespace {

// The records of a list file; a torn last record is left out.
std::vector<PendingFileOperation> ReadRecords(const std::filesystem::path& file) {
  std::vector<PendingFileOperation> records;
  for (auto& [source, destination] : ReadTextPairs(file)) {
    records.push_back({std::move(source), std::move(destination)});
  }
  return records;
}

bool Carry(const PendingFileOperation& record) {
  namespace sys = kvn::system;
  if (!record.destination.empty()) {
    return sys::moveFile(record.source, record.destination,
                         sys::kMoveCopyAllowed | sys::kMoveReplaceExisting) == sys::kErrorSuccess;
  }
  if (!sys::fileExists(record.source)) {
    return true;  // already gone
  }
  if (sys::folderExists(record.source)) {
    return sys::removeFolder(record.source) == sys::kErrorSuccess;
  }
  return sys::deleteFile(record.source) == sys::kErrorSuccess;
}

}  // namespace

std::filesystem::path PendingOperationsFile() {
  if (const char* file = std::getenv("KORVANE_PENDING_OPERATIONS"); file && *file) {
    return file;
  }
  return kvn::registry::storePath().parent_path() / "pending-file-operations";
}

bool AddPendingFileOperation(const std::string& source, const std::string& destination) {
  if (source.empty() || source.find('\0') != std::string::npos ||
      destination.find('\0') != std::string::npos) {
    return false;
  }
  const std::filesystem::path file = PendingOperationsFile();
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  const std::string record = EncodeTextPair(source, destination);
  ssize_t written = -1;
  do {
    written = ::write(fd, record.data(), record.size());
  } while (written < 0 && errno == EINTR);
  const bool closed = ::close(fd) == 0;
  if (!closed || written != static_cast<ssize_t>(record.size())) {
    return false;
  }
  ArmPendingOperationsAtLogin();
  return true;
}

std::vector<PendingFileOperation> ReadPendingFileOperations() {
  return ReadRecords(PendingOperationsFile());
}

int CompletePendingFileOperations() {
  const std::filesystem::path file = PendingOperationsFile();
  // Take the list first, so that records added meanwhile go to a fresh list.
  const std::filesystem::path taken = file.string() + ".taking";
  if (::rename(file.c_str(), taken.c_str()) != 0) {
    return 0;
  }
  int done = 0;
  for (const auto& record : ReadRecords(taken)) {
    if (Carry(record)) {
      ++done;
    } else {
      AddPendingFileOperation(record.source, record.destination);
    }
  }
  std::error_code error;
  std::filesystem::remove(taken, error);
  return done;
}

}  // namespace kvn::uninstaller
