#include "uninstaller/remove/removal_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/system/text.h"
#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/remove/text_pair_file.h"

namespace kvn::uninstaller {
namespace {

constexpr std::string_view kMagic = "korvane removal journal 1";

// FNV-1a, 64 bits: a stable name for a folder's journal.
std::string HashName(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

// Cuts the file at `length` and writes the bytes after it.
bool WriteAtAndFlush(int fd, std::size_t length, const std::string& bytes) {
  if (::ftruncate(fd, static_cast<off_t>(length)) != 0 ||
      ::lseek(fd, static_cast<off_t>(length), SEEK_SET) < 0) {
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return ::fdatasync(fd) == 0;
}

}  // namespace

RemovalJournal::RemovalJournal(const std::string& appFolder) {
  std::error_code error;
  const auto full = std::filesystem::weakly_canonical(appFolder, error);
  folder_ = error ? appFolder : full.string();
  file_ = PendingOperationsFile().parent_path() / ("removal-journal-" + HashName(folder_));
  const auto pairs = ReadTextPairs(file_, &length_);
  if (pairs.empty() || pairs.front() != TextPair(kMagic, folder_)) {
    return;  // none, or another folder's under the same name: started afresh when written
  }
  started_ = true;
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    std::uint32_t count = 0;
    const std::string& text = pairs[i].second;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (fault == std::errc() && end == text.data() + text.size()) {
      recorded_[kvn::system::asciiLower(pairs[i].first)] = count;
    }
  }
}

std::optional<std::uint32_t> RemovalJournal::Recorded(const std::string& valueName) const {
  const auto found = recorded_.find(kvn::system::asciiLower(valueName));
  if (found == recorded_.end()) {
    return std::nullopt;
  }
  return found->second;
}

bool RemovalJournal::Record(const std::string& valueName, std::uint32_t count) {
  if (valueName.find('\0') != std::string::npos) {
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  const std::size_t at = started_ ? length_ : 0;  // after the last whole record
  std::string bytes = started_ ? std::string() : EncodeTextPair(kMagic, folder_);
  bytes += EncodeTextPair(valueName, std::to_string(count));
  const bool written = WriteAtAndFlush(fd, at, bytes);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    return false;
  }
  started_ = true;
  length_ = at + bytes.size();
  recorded_[kvn::system::asciiLower(valueName)] = count;
  return true;
}

void RemovalJournal::Remove() {
  std::error_code error;
  std::filesystem::remove(file_, error);
  started_ = false;
  length_ = 0;
  recorded_.clear();
}

}  // namespace kvn::uninstaller
