#include "uninstaller/remove/text_pair_file.h"

#include <fstream>
#include <iterator>

namespace kvn::uninstaller {

std::string EncodeTextPair(std::string_view first, std::string_view second) {
  std::string bytes;
  bytes.reserve(first.size() + second.size() + 2);
  bytes.append(first).push_back('\0');
  bytes.append(second).push_back('\0');
  return bytes;
}

std::vector<TextPair> ReadTextPairs(const std::filesystem::path& file, std::size_t* wholeLength) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<TextPair> pairs;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t firstEnd = bytes.find('\0', at);
    const std::size_t secondEnd =
        firstEnd == std::string::npos ? firstEnd : bytes.find('\0', firstEnd + 1);
    if (secondEnd == std::string::npos) {
      break;
    }
    pairs.emplace_back(bytes.substr(at, firstEnd - at),
                       bytes.substr(firstEnd + 1, secondEnd - firstEnd - 1));
    at = secondEnd + 1;
  }
  if (wholeLength) {
    *wholeLength = at;
  }
  return pairs;
}

}  // namespace kvn::uninstaller
