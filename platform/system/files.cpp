/*
 * Carries out file and folder operations with POSIX calls and reports them as Win32 error codes.
 * The operations that return a code pass failures through fail, which records them for the calling
 * thread; pathError and copyInto only return a code, and their callers record it. A file copy is
 * written under a temporary name beside the target and gets its final name last, so the target
 * never appears half-written. A move tries a rename first and falls back to copying and deleting
 * only across file systems, and only if the flags allow it.
 */
#include "platform/system/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace kvn::system {

namespace {

ErrorCode fail(ErrorCode code) {
  setLastError(code);
  return code;
}

// ENOENT means "file not found" when the parent folder exists, "path not found" otherwise;
// ENOTDIR always means a component on the way is not a folder.
ErrorCode pathError(int errnum, const std::filesystem::path& path) {
  if (errnum == ENOENT) {
    const auto parent = path.parent_path();
    struct stat info {};
    // A bare name such as "a.txt" has an empty parent, which stands for the current folder and so
    // counts as existing.
    if (!parent.empty() && (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
      return kErrorPathNotFound;
    }
    return kErrorFileNotFound;
  }
  return errorFromErrno(errnum);
}

ErrorCode failPath(int errnum, const std::filesystem::path& path) {
  return fail(pathError(errnum, path));
}

// Owns one file descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failed close (a late write error).
  int closeNow() {
    const int result = ::close(fd_);
    // Cleared even when close failed, so that the destructor does not close a number that another
    // thread may have been given meanwhile.
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Copies the bytes and mode bits of `from` into a new file beside `to`, then renames it over
// `to` (or links it, refusing an existing target, when replace is false).
ErrorCode copyInto(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool replace) {
  Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) {
    return pathError(errno, from);
  }
  struct stat info {};
  // Asks the open descriptor, not the path, so the details belong to the file being read even if
  // the name is changed meanwhile.
  if (::fstat(source.get(), &info) != 0) {
    return errorFromErrno(errno);
  }
  if (S_ISDIR(info.st_mode)) {
    return kErrorAccessDenied;
  }
  struct stat target {};
  if (::stat(to.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      return kErrorAccessDenied;
    }
    if (!replace) {
      return kErrorFileExists;
    }
    // Comparing device and inode also catches a hard link or symbolic link that leads to the
    // source.
    if (target.st_dev == info.st_dev && target.st_ino == info.st_ino) {
      return kErrorSharingViolation;  // a file copied onto itself
    }
  }
  // The temporary file must be on the target's file system, because neither rename nor link works
  // across two.
  std::string pattern = to.string() + ".kvncopy-XXXXXX";
  Descriptor temporary(::mkostemp(pattern.data(), O_CLOEXEC));
  if (temporary.get() < 0) {
    return pathError(errno, to);
  }
  // Taken only now, since mkostemp has replaced the X characters in pattern with the real name.
  const std::filesystem::path temporaryPath = pattern;
  // The code is worked out from errno before the call, so the unlink in here cannot disturb it.
  auto discard = [&](ErrorCode code) {
    ::unlink(temporaryPath.c_str());
    return code;
  };
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return discard(errorFromErrno(errno));
    }
    if (got == 0) {
      break;
    }
    // A write may take less than it was given. If 40000 of 65536 bytes are written, the next round
    // starts at 40000 with 25536 left.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(temporary.get(), buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) {
          continue;
        }
        return discard(errorFromErrno(errno));
      }
      done += put;
    }
  }
  // mkostemp creates the file with mode 0600, so the source's mode bits have to be set; fchmod is
  // not subject to the umask.
  if (::fchmod(temporary.get(), info.st_mode & 07777) != 0) {
    return discard(errorFromErrno(errno));
  }
  // Closed before the target's name is touched, so a write error that shows up only now leaves an
  // old target intact.
  if (temporary.closeNow() != 0) {
    return discard(errorFromErrno(errno));
  }
  if (replace) {
    if (::rename(temporaryPath.c_str(), to.c_str()) != 0) {
      return discard(errorFromErrno(errno));
    }
  } else {
    // link() refuses an existing name, so a target made meanwhile is never overwritten.
    if (::link(temporaryPath.c_str(), to.c_str()) != 0) {
      return discard(errorFromErrno(errno));
    }
    ::unlink(temporaryPath.c_str());
  }
  return kErrorSuccess;
}

}  // namespace

std::filesystem::path programFile() {
  std::error_code error;
  // On failure the path is empty, and programFolder then gives an empty path too.
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::filesystem::path programFolder() {
  return programFile().parent_path();
}

std::string temporaryFolder() {
  std::string folder = "/tmp";
  // TMPDIR counts only if it names an existing folder; otherwise /tmp is used. The result ends in
  // a slash, so "/var/tmp" gives "/var/tmp/".
  if (const char* value = ::getenv("TMPDIR"); value && *value) {
    struct stat info {};
    if (::stat(value, &info) == 0 && S_ISDIR(info.st_mode)) {
      folder = value;
    }
  }
  if (folder.back() != '/') {
    folder.push_back('/');
  }
  return folder;
}

bool fileExists(const std::filesystem::path& path) {
  struct stat info {};
  // A folder counts as existing here too. stat follows links, so a link whose target is gone does
  // not.
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool folderExists(const std::filesystem::path& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

ErrorCode deleteFile(const std::filesystem::path& path) {
  struct stat info {};
  // lstat looks at the link itself, so a symbolic link to a folder is deleted as a link and not
  // refused as a folder.
  if (::lstat(path.c_str(), &info) != 0) {
    return failPath(errno, path);
  }
  if (S_ISDIR(info.st_mode)) {
    return fail(kErrorAccessDenied);
  }
  if (::unlink(path.c_str()) != 0) {
    return failPath(errno, path);
  }
  return kErrorSuccess;
}

ErrorCode copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool failIfExists) {
  const ErrorCode result = copyInto(from, to, !failIfExists);
  return result == kErrorSuccess ? result : fail(result);
}

ErrorCode moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   unsigned flags) {
  struct stat source {};
  if (::lstat(from.c_str(), &source) != 0) {
    return failPath(errno, from);
  }
  const bool replace = (flags & kMoveReplaceExisting) != 0;
  struct stat target {};
  if (::lstat(to.c_str(), &target) == 0) {
    const bool same = target.st_dev == source.st_dev && target.st_ino == source.st_ino;
    if (!same && (!replace || S_ISDIR(target.st_mode))) {
      // An existing folder is refused with 5 whether or not replacing was asked for; another
      // existing target gives 80.
      return fail(S_ISDIR(target.st_mode) ? kErrorAccessDenied : kErrorFileExists);
    }
  }
  // renameat2 with RENAME_NOREPLACE keeps a target made meanwhile; plain rename replaces.
  const int result =
      replace ? ::rename(from.c_str(), to.c_str())
              : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (result == 0) {
    return kErrorSuccess;
  }
  if (errno == EEXIST) {
    return fail(kErrorFileExists);
  }
  if (errno != EXDEV) {
    return failPath(errno, to);
  }
  if ((flags & kMoveCopyAllowed) == 0) {
    return fail(kErrorNotSameDevice);
  }
  if (S_ISDIR(source.st_mode)) {
    // A folder across file systems: copy the whole tree, then remove the source.
    std::error_code error;
    std::filesystem::copy(
        from, to,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
        error);
    // The partial copy is removed while the source is still whole. The second error variable keeps
    // the cause of the failed copy for the result.
    if (error) {
      std::error_code ignored;
      std::filesystem::remove_all(to, ignored);
      return fail(errorFromErrno(error.value()));
    }
    // The source goes only after the whole tree was copied. If removing it fails, the copy stays
    // and the failure is reported.
    std::filesystem::remove_all(from, error);
    return error ? fail(errorFromErrno(error.value())) : kErrorSuccess;
  }
  const ErrorCode copied = copyInto(from, to, replace);
  if (copied != kErrorSuccess) {
    return fail(copied);
  }
  if (::unlink(from.c_str()) != 0) {
    return fail(errorFromErrno(errno));
  }
  return kErrorSuccess;
}

ErrorCode createFolder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0777) != 0) {
    if (errno == EEXIST) {
      return fail(kErrorAlreadyExists);
    }
    // For mkdir a missing name can only be a folder on the way, so ENOENT becomes 3 here and not
    // 2.
    return fail(errno == ENOENT ? kErrorPathNotFound : errorFromErrno(errno));
  }
  return kErrorSuccess;
}

ErrorCode removeFolder(const std::filesystem::path& path) {
  if (::rmdir(path.c_str()) != 0) {
    // ENOTDIR has two causes. If stat succeeds, the path itself names something that is not a
    // folder (267); if not, a component before it is at fault (3).
    if (errno == ENOTDIR) {
      struct stat info {};
      return fail(::stat(path.c_str(), &info) == 0 ? kErrorDirectory : kErrorPathNotFound);
    }
    // POSIX lets rmdir report a folder with contents as EEXIST or ENOTEMPTY. errorFromErrno would
    // turn the first into 80.
    if (errno == EEXIST) {
      return fail(kErrorDirNotEmpty);
    }
    return failPath(errno, path);
  }
  return kErrorSuccess;
}

ErrorCode uniqueTemporaryFileName(const std::filesystem::path& folder, std::string_view prefix,
                                  unsigned unique, std::filesystem::path& name) {
  if (!folderExists(folder)) {
    return fail(kErrorPathNotFound);
  }
  // At most three characters of the prefix are used: "setup" with number 0x1A2B gives
  // "set1A2B.tmp".
  const std::string start(prefix.substr(0, 3));
  auto nameFor = [&](unsigned number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", number & 0xFFFF);
    return folder / (start + digits + ".tmp");
  };
  // A given number only builds the name: no file is created and none is looked for. Its low 16
  // bits count, so 0x12345 gives 2345.
  if (unique != 0) {
    name = nameFor(unique);
    return kErrorSuccess;
  }
  std::random_device seed;
  std::minstd_rand numbers(seed());
  const unsigned first = numbers() & 0xFFFF;
  // Tries each number once from a random start and wraps around: after 0xFFFF comes 0, which is
  // skipped, then 1.
  for (unsigned step = 0; step < 0x10000; ++step) {
    const unsigned number = (first + step) & 0xFFFF;
    if (number == 0) {
      continue;
    }
    const auto candidate = nameFor(number);
    // O_EXCL makes the test and the creation one step, so two processes cannot get the same name.
    // The empty file stays behind to hold the name for the caller.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      name = candidate;
      return kErrorSuccess;
    }
    if (errno != EEXIST) {
      return failPath(errno, candidate);
    }
  }
  return fail(kErrorFileExists);
}

}  // namespace kvn::system
