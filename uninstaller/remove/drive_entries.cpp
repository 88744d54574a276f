#include "uninstaller/remove/drive_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/text.h"
#include "uninstaller/remove/native_path.h"

namespace kvn::uninstaller {
namespace {

namespace sys = kvn::system;

int OpenFolderAt(int folder, const char* name) {
  int fd = -1;
  do {
    fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool StatAt(int folder, const std::string& name, struct stat& info) {
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DriveEntries::DriveEntries() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto path = DriveFolder(letter);
    if (!path) {
      continue;
    }
    FolderHandle folder(::open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.fd(), &info) != 0) {
      continue;  // a drive whose folder is not there names nothing
    }
    driveFolders_[{info.st_dev, info.st_ino}] += letter;
    drives_[letter - 'A'] = std::make_unique<Drive>(Drive{std::move(folder), *path});
  }
}

DriveEntries::~DriveEntries() = default;

bool DriveEntries::IsOtherDrive(int folder, char letter) const {
  struct stat info {};
  if (::fstat(folder, &info) != 0) {
    return true;  // not to be told apart: take it as another's
  }
  const auto found = driveFolders_.find({info.st_dev, info.st_ino});
  return found != driveFolders_.end() && found->second != std::string(1, letter);
}

DriveEntries::Listing& DriveEntries::ListingOf(int folder) {
  struct stat info {};
  ::fstat(folder, &info);
  const auto [at, added] = listings_.try_emplace({info.st_dev, info.st_ino});
  Listing& listing = at->second;
  if (!added) {
    return listing;
  }
  const int reading = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = reading >= 0 ? ::fdopendir(reading) : nullptr;
  if (!dir) {
    if (reading >= 0) {
      ::close(reading);
    }
    return listing;  // a folder that can be entered but not read: exact names only
  }
  listing.readable = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      listing.names[sys::asciiLower(name)].push_back(name);
    }
  }
  ::closedir(dir);
  return listing;
}

DriveEntries::Match DriveEntries::Lookup(int folder, const std::string& name, std::string& found) {
  const Listing& listing = ListingOf(folder);
  if (!listing.readable) {
    struct stat info {};
    found = name;
    return StatAt(folder, name, info) ? Match::One : Match::None;
  }
  const auto names = listing.names.find(sys::asciiLower(name));
  if (names == listing.names.end() || names->second.empty()) {
    return Match::None;
  }
  if (names->second.size() > 1) {
    return Match::Several;
  }
  found = names->second.front();
  return Match::One;
}

void DriveEntries::Forget(int folder, const std::string& name) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) {
    return;
  }
  const auto listing = listings_.find({info.st_dev, info.st_ino});
  if (listing == listings_.end()) {
    return;
  }
  auto names = listing->second.names.find(sys::asciiLower(name));
  if (names != listing->second.names.end()) {
    std::erase(names->second, name);
  }
}

DriveEntries::Entry DriveEntries::Find(std::string_view logPath) {
  Entry entry;
  const auto path = ParseWindowsPath(logPath);
  if (!path || path->names.empty()) {
    return entry;  // no full Windows path, or a drive itself
  }
  const Drive* drive = drives_[path->drive - 'A'].get();
  if (!drive || IsOtherDrive(drive->folder.fd(), path->drive)) {
    return entry;
  }
  entry.native = drive->path;
  FolderHandle current(::dup(drive->folder.fd()));
  if (!current.valid()) {
    return entry;
  }
  const std::size_t last = path->names.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    std::string name;
    const Match match = Lookup(current.fd(), path->names[i], name);
    if (match == Match::Several) {
      return entry;
    }
    if (match == Match::None) {
      entry.state = State::Missing;  // a folder on the way is not there
      for (std::size_t rest = i; rest <= last; ++rest) {
        entry.native = JoinNative(entry.native, path->names[rest]);
      }
      entry.name = path->names[last];
      return entry;
    }
    FolderHandle next(OpenFolderAt(current.fd(), name.c_str()));
    if (!next.valid()) {
      struct stat info {};
      if (StatAt(current.fd(), name, info) && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode)) {
        entry.state = State::Missing;  // a file where a folder would be
        entry.native = JoinNative(entry.native, name);
      }
      return entry;  // a link, or a folder that cannot be entered: refused
    }
    if (IsOtherDrive(next.fd(), path->drive)) {
      return entry;
    }
    entry.native = JoinNative(entry.native, name);
    current = std::move(next);
  }
  std::string name;
  const Match match = Lookup(current.fd(), path->names[last], name);
  if (match == Match::Several) {
    return entry;
  }
  if (match == Match::One) {
    FolderHandle named(OpenFolderAt(current.fd(), name.c_str()));
    if (named.valid() && IsOtherDrive(named.fd(), path->drive)) {
      return entry;
    }
  }
  entry.state = match == Match::One ? State::Present : State::Missing;
  entry.name = match == Match::One ? name : path->names[last];
  entry.native = JoinNative(entry.native, entry.name);
  entry.folder = std::move(current);
  return entry;
}

sys::ErrorCode DriveEntries::DeleteFile(const Entry& entry) {
  if (entry.state == State::Refused) {
    return sys::kErrorAccessDenied;
  }
  struct stat info {};
  if (!entry.folder.valid() || !StatAt(entry.folder.fd(), entry.name, info)) {
    return sys::kErrorFileNotFound;
  }
  if (S_ISDIR(info.st_mode)) {
    return sys::kErrorAccessDenied;
  }
  if (::unlinkat(entry.folder.fd(), entry.name.c_str(), 0) != 0) {
    return sys::errorFromErrno(errno);
  }
  Forget(entry.folder.fd(), entry.name);
  return sys::kErrorSuccess;
}

sys::ErrorCode DriveEntries::RemoveFolder(const Entry& entry) {
  if (entry.state == State::Refused) {
    return sys::kErrorAccessDenied;
  }
  struct stat info {};
  if (!entry.folder.valid() || !StatAt(entry.folder.fd(), entry.name, info)) {
    return sys::kErrorFileNotFound;
  }
  if (!S_ISDIR(info.st_mode)) {
    return sys::kErrorDirectory;
  }
  if (::unlinkat(entry.folder.fd(), entry.name.c_str(), AT_REMOVEDIR) != 0) {
    return errno == EEXIST ? sys::kErrorDirNotEmpty : sys::errorFromErrno(errno);
  }
  Forget(entry.folder.fd(), entry.name);
  listings_.erase({info.st_dev, info.st_ino});  // the number may name a new folder later
  return sys::kErrorSuccess;
}

bool DriveEntries::MakeWritable(const Entry& entry) {
  struct stat info {};
  if (entry.state != State::Present || !StatAt(entry.folder.fd(), entry.name, info) ||
      !S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR)) {
    return false;
  }
  return ::fchmodat(entry.folder.fd(), entry.name.c_str(), (info.st_mode & 07777) | S_IWUSR, 0) ==
         0;
}

}  // namespace kvn::uninstaller
