#include "player/wizard/temp_path.h"

#include <algorithm>

#include "platform/system/files.h"

namespace kvn::player {

namespace {
constexpr std::size_t kBufferLength = 255;  // the final NUL included
}

std::string get_temp_path() {
  std::string buffer(kBufferLength, '\0');
  const std::string folder = system::temporaryFolder();
  if (folder.size() < kBufferLength) {
    std::copy(folder.begin(), folder.end(), buffer.begin());
  }
  return strip_nulls(buffer);
}

std::string strip_nulls(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != '\0') {
      result += c;
    }
  }
  return result;
}

}  // namespace kvn::player
