#include "platform/desktop/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/desktop/xdg_folders.h"

namespace kvn::desktop {
namespace {

namespace fs = std::filesystem;

bool isBelow(const fs::path& file, const fs::path& folder) {
  const fs::path base = folder.lexically_normal();
  auto f = file.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++f) {
    if (b->empty()) {
      continue;  // the empty last element of a folder that ends in a separator
    }
    if (f == file.end() || *f != *b) {
      return false;
    }
  }
  return f != file.end() && !f->empty();
}

// Creates the missing folders of a path, each with mode 0700.
bool createFolders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool isInsideUserFolders(const fs::path& file) {
  if (!file.is_absolute()) {
    return false;
  }
  const fs::path normal = file.lexically_normal();
  return isBelow(normal, dataHome()) || isBelow(normal, configHome());
}

bool writeUserFile(const fs::path& file, std::string_view contents, mode_t mode) {
  if (!isInsideUserFolders(file)) {
    errno = EPERM;
    return false;
  }
  const fs::path target = file.lexically_normal();
  if (!createFolders(target.parent_path())) {
    return false;
  }
  const std::string name =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const std::string temporary(buffer.data());
  int error = 0;
  if (::fchmod(fd, mode) != 0 || !writeAll(fd, contents) || ::fsync(fd) != 0) {
    error = errno;
  }
  if (::close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

bool makeUserFolder(const fs::path& folder) {
  if (!isInsideUserFolders(folder)) {
    errno = EPERM;
    return false;
  }
  return createFolders(folder.lexically_normal());
}

bool removeUserFile(const fs::path& file) {
  if (!isInsideUserFolders(file)) {
    errno = EPERM;
    return false;
  }
  // A folder missing on the way (or a file in its place) means the file is not there either.
  return ::unlink(file.lexically_normal().c_str()) == 0 || errno == ENOENT || errno == ENOTDIR;
}

bool readWholeFile(const fs::path& file, std::string& contents) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  contents.clear();
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return got == 0;
    }
    contents.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace kvn::desktop
