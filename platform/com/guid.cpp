#include "platform/com/guid.h"

#include <stdexcept>

namespace kvn::com {

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
// Positions of the dashes in braced text: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
constexpr bool isDash(size_t i) {
  return i == 9 || i == 14 || i == 19 || i == 24;
}
}  // namespace

std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}')
    return std::nullopt;
  Guid guid;
  size_t byte = 0;
  for (size_t i = 1; i < 37;) {
    if (isDash(i)) {
      if (text[i] != '-')
        return std::nullopt;
      ++i;
      continue;
    }
    const int hi = hexValue(text[i]);
    const int lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0 || isDash(i + 1))
      return std::nullopt;
    guid.bytes_[byte++] = static_cast<uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return guid;
}

Guid Guid::fromText(std::string_view text) {
  auto guid = parse(text);
  if (!guid)
    throw std::invalid_argument("not a braced GUID: " + std::string(text));
  return *guid;
}

std::string Guid::toString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "{";
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      out.push_back('-');
    out.push_back(kHex[bytes_[i] >> 4]);
    out.push_back(kHex[bytes_[i] & 0xF]);
  }
  out.push_back('}');
  return out;
}

bool Guid::isNull() const {
  for (uint8_t b : bytes_) {
    if (b != 0)
      return false;
  }
  return true;
}

}  // namespace kvn::com
