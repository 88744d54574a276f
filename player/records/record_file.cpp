#include "player/records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace kvn::player {

RecordFile::RecordFile(const std::filesystem::path& path, int recordLength) {
  open(path, recordLength);
}

RecordFile::~RecordFile() {
  close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), length_(other.length_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    length_ = other.length_;
  }
  return *this;
}

bool RecordFile::open(const std::filesystem::path& path, int recordLength) {
  close();
  length_ = recordLength;
  if (recordLength < 3) {
    return false;
  }
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool RecordFile::isEmpty() const {
  if (fd_ < 0) {
    return true;
  }
  struct stat info {};
  return ::fstat(fd_, &info) != 0 || info.st_size == 0;
}

std::string RecordFile::read(int n) const {
  if (fd_ < 0 || n < 1) {
    return {};
  }
  const off_t start = static_cast<off_t>(n - 1) * length_;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || start + length_ > info.st_size) {
    return {};  // wholly or partly past the end
  }
  unsigned char head[2];
  if (::pread(fd_, head, 2, start) != 2) {
    return {};
  }
  const int count = head[0] | (head[1] << 8);
  if (count == 0 || count > capacity()) {
    return {};
  }
  std::string text(static_cast<size_t>(count), '\0');
  if (::pread(fd_, text.data(), text.size(), start + 2) != static_cast<ssize_t>(text.size())) {
    return {};
  }
  return text;
}

bool RecordFile::write(int n, const std::string& text) {
  if (fd_ < 0 || n < 1) {
    return false;
  }
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity()));
  const off_t start = static_cast<off_t>(n - 1) * length_;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    return false;
  }
  // A record always occupies its whole length, so a record at the end makes the file grow to
  // its full end; the bytes after the text are zeros there and left as they were elsewhere.
  if (info.st_size < start + length_ && ::ftruncate(fd_, start + length_) != 0) {
    return false;
  }
  std::string bytes;
  bytes.reserve(count + 2);
  bytes.push_back(static_cast<char>(count & 0xFF));
  bytes.push_back(static_cast<char>((count >> 8) & 0xFF));
  bytes.append(text, 0, count);
  return ::pwrite(fd_, bytes.data(), bytes.size(), start) == static_cast<ssize_t>(bytes.size());
}

void RecordFile::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::string singleText(float value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

namespace {

std::optional<double> decimalValue(const std::string& text) {
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos) {
    return std::nullopt;
  }
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (*first == '+') {
    ++first;
  }
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int32_t> roundedInteger(const std::string& text) {
  const auto value = decimalValue(text);
  if (!value) {
    return std::nullopt;
  }
  const double rounded = std::nearbyint(*value);  // the default rounding: half to even
  if (rounded < std::numeric_limits<std::int32_t>::min() ||
      rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

std::optional<std::int32_t> integerValue(const std::string& text) {
  return roundedInteger(text);
}

bool numberIsOne(const std::string& text) {
  const auto value = roundedInteger(text);
  return value && *value == 1;
}

}  // namespace kvn::player
