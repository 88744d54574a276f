#include "writer/jobs/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kvn::writer {

namespace {

// The process's file creation mask (read without changing it where the system tells it).
mode_t creationMask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

}  // namespace

OutputFile::~OutputFile() {
  discard();
}

media::HResult OutputFile::reserve(const std::string& finalPath) {
  discard();
  const std::filesystem::path target(finalPath);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // A hidden name in the same folder: "." + the final name + a unique part.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0)
    return media::fileErrorOf(errno, media::kCannotWriteFile);
  fchmod(fd, 0666 & ~creationMask());  // as a file the user creates, not owner-only
  close(fd);
  final_ = finalPath;
  temporary_ = name.data();
  return media::kOk;
}

media::HResult OutputFile::commit() {
  if (temporary_.empty())
    return media::kFalse;
  if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
    const media::HResult hr = media::fileErrorOf(errno, media::kCannotWriteFile);
    discard();
    return hr;
  }
  temporary_.clear();
  return media::kOk;
}

void OutputFile::keepPartial() {
  if (temporary_.empty())
    return;
  struct stat written {};
  if (stat(temporary_.c_str(), &written) == 0 && written.st_size > 0) {
    // link() never replaces: an older file of the final name stays.
    if (link(temporary_.c_str(), final_.c_str()) == 0) {
      unlink(temporary_.c_str());
      temporary_.clear();
      return;
    }
    if (errno != EEXIST && access(final_.c_str(), F_OK) != 0 &&
        std::rename(temporary_.c_str(), final_.c_str()) == 0) {  // no hard links here
      temporary_.clear();
      return;
    }
  }
  discard();
}

void OutputFile::discard() {
  if (!temporary_.empty())
    unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace kvn::writer
