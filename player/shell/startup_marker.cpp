#include "player/shell/startup_marker.h"

#include <fcntl.h>
#include <unistd.h>

namespace kvn::player {

StartupMarker readStartupMarker(const std::filesystem::path& programFolder) {
  const auto file = programFolder / kStartupMarkerName;
  // Read and write, as the start needs: a marker that can be read but not written ends the
  // start, since nothing the player saves would last.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return StartupMarker::unusable;
  }
  char byte = 0;  // an empty file leaves it 0
  const ssize_t got = ::pread(fd, &byte, 1, 0);
  ::close(fd);
  return got == 1 && byte == '0' ? StartupMarker::normal : StartupMarker::first_start;
}

bool armStartupMarker(const std::filesystem::path& programFolder) {
  const auto file = programFolder / kStartupMarkerName;
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return false;
  }
  const bool written = ::pwrite(fd, "0", 1, 0) == 1;
  return ::close(fd) == 0 && written;
}

}  // namespace kvn::player
