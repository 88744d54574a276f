#include "uninstaller/log/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/system/text.h"

namespace kvn::uninstaller {

File::~File() {
  Close();
}

bool File::Open(const std::string& path, int mode) {
  Close();
  int flags = 0;
  switch (mode) {
    case 0:
      flags = O_RDONLY;
      break;
    case 1:
      flags = O_RDWR;
      break;
    case 2:
      flags = O_WRONLY;
      break;
    case 3:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    default:
      return false;
  }
  handle_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (handle_ >= 0) {
    struct stat info {};
    if (::fstat(handle_, &info) != 0 || S_ISDIR(info.st_mode)) {
      Close();  // a folder is no file
    }
  }
  return handle_ >= 0;
}

bool File::Open(const std::string& folder, const std::string& name, int mode) {
  return Open(JoinFolderAndName(folder, name), mode);
}

bool File::OpenIgnoringNameCase(const std::string& folder, const std::string& name, int mode) {
  if (Open(folder, name, mode)) {
    return true;
  }
  std::error_code error;
  const std::filesystem::path where = folder.empty() ? "." : folder;
  for (const auto& entry : std::filesystem::directory_iterator(where, error)) {
    const std::string candidate = entry.path().filename().string();
    if (candidate != name && kvn::system::equalsIgnoringCase(candidate, name) &&
        Open(folder, candidate, mode)) {
      return true;
    }
  }
  return false;
}

bool File::TryLock() const {
  if (handle_ < 0) {
    return false;
  }
  int result = -1;
  do {
    result = ::flock(handle_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void File::Close() {
  if (handle_ >= 0) {
    ::close(handle_);
    handle_ = -1;
  }
}

bool File::GetSize(std::uint32_t& size) const {
  size = 0;
  struct stat info {};
  if (handle_ < 0 || ::fstat(handle_, &info) != 0) {
    return false;
  }
  size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) & 0xFFFFFFFFu);
  return true;
}

bool File::Read(void* buffer, std::uint32_t count, std::uint32_t& read) const {
  read = 0;
  if (handle_ < 0) {
    return false;
  }
  auto* bytes = static_cast<char*>(buffer);
  while (read < count) {
    const ssize_t got = ::read(handle_, bytes + read, count - read);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    read += static_cast<std::uint32_t>(got);
  }
  return read == count;
}

std::string JoinFolderAndName(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') {
    return folder + name;
  }
  return folder + "/" + name;
}

}  // namespace kvn::uninstaller
