#include "uninstaller/remove/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/registry/registry.h"
#include "platform/system/files.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/file.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/native_path.h"
#include "uninstaller/remove/pending_file_operations.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;
namespace sys = kvn::system;

constexpr std::string_view kRenameHeader = "[Rename]\r\n";

bool ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      return true;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace

std::int32_t SharedFileOps::DecrementCount(const std::string& path) const {
  reg::Key key;
  if (reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key,
                   reg::kKeyQueryValue | reg::kKeySetValue) != sys::kErrorSuccess) {
    return -1;
  }
  std::uint8_t data[4] = {};
  std::uint32_t size = sizeof data;
  reg::ValueKind kind = reg::ValueKind::None;
  if (key.queryValue(path, &kind, data, &size) != sys::kErrorSuccess) {
    return -1;
  }
  std::int32_t count = 0;
  std::memcpy(&count, data, sizeof count);  // the store keeps numbers little-endian, as here
  if (count > 0) {
    --count;
    std::uint8_t written[4];
    std::memcpy(written, &count, sizeof written);
    key.setValue(path, reg::ValueKind::Dword, std::span<const std::uint8_t>(written, size));
  }
  return count;
}

void SharedFileOps::DeleteCount(const std::string& path) const {
  reg::Key key;
  if (reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key, reg::kKeySetValue) ==
      sys::kErrorSuccess) {
    key.deleteValue(path);
  }
}

void SharedFileOps::DeleteFileOrSchedule(const std::string& path) const {
  const auto native = NativePath(path);
  if (!native) {
    return;
  }
  const sys::ErrorCode result = sys::deleteFile(*native);
  if (result == sys::kErrorSuccess || result == sys::kErrorFileNotFound ||
      result == sys::kErrorPathNotFound) {
    return;
  }
  AddPendingFileOperation(*native, "");
}

bool SharedFileOps::WinInitAddRename(const std::string& source,
                                     const std::string& destination) const {
  const std::string line =
      (destination.empty() ? std::string("NUL") : destination) + "=" + source + "\r\n";
  const std::string file = JoinFolderAndName(WindowsFolder(), "WinInit.Ini");
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  std::string text;
  bool written = false;
  if (ReadWhole(fd, text)) {
    // The section is looked for in the text up to its first zero byte.
    const std::size_t header = std::string_view(text.c_str()).find(kRenameHeader);
    if (header != std::string::npos) {
      text.insert(text.find('\n', header) + 1, line);
    } else {
      if (!text.empty() && text.back() != '\n') {
        text += "\r\n";  // keep the header on a line of its own
      }
      text.append(kRenameHeader).append(line);
    }
    written = WriteWhole(fd, text);
  }
  return ::close(fd) == 0 && written;
}

bool FileExists(const std::string& path) {
  const auto native = NativePath(path);
  return native && sys::fileExists(*native);
}

bool ScheduleDeleteOnReboot(const std::string& path, const std::string& destination) {
  if (AddPendingFileOperation(path, destination)) {
    return true;
  }
  return SharedFileOps().WinInitAddRename(path, destination);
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
