#pragma once
// Guid: the 128-bit identifier of a media type, format, filter class or device category, read
// and written as braced text "{73646976-0000-0010-8000-00AA00389B71}". Parsing is constexpr so
// that the engine's well-known identifiers are plain constants.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn::media {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

  // Braced text of either letter case; nothing for anything else.
  static constexpr std::optional<Guid> parse(std::string_view text);
  // For identifiers written in the code; a malformed text gives the null Guid.
  static constexpr Guid fromText(std::string_view text) { return parse(text).value_or(Guid{}); }
  // The identifier of a four-character code or a wave format tag: {XXXXXXXX-0000-0010-8000-
  // 00AA00389B71}, the scheme of the video and audio subtypes.
  static constexpr Guid fromFourCc(uint32_t code);

  std::string toString() const;  // upper-case braced text
  constexpr bool isNull() const { return *this == Guid{}; }
  constexpr bool operator==(const Guid&) const = default;
  constexpr auto operator<=>(const Guid&) const = default;
};

namespace guid_detail {
constexpr int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
constexpr std::optional<uint64_t> hexField(std::string_view text, size_t from, size_t digits) {
  uint64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int v = hexValue(text[from + i]);
    if (v < 0)
      return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(v);
  }
  return value;
}
}  // namespace guid_detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  Guid g;
  const auto d1 = guid_detail::hexField(text, 1, 8);
  const auto d2 = guid_detail::hexField(text, 10, 4);
  const auto d3 = guid_detail::hexField(text, 15, 4);
  if (!d1 || !d2 || !d3)
    return std::nullopt;
  g.data1 = static_cast<uint32_t>(*d1);
  g.data2 = static_cast<uint16_t>(*d2);
  g.data3 = static_cast<uint16_t>(*d3);
  constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) {
    const auto b = guid_detail::hexField(text, kByteAt[i], 2);
    if (!b)
      return std::nullopt;
    g.data4[i] = static_cast<uint8_t>(*b);
  }
  return g;
}

constexpr Guid Guid::fromFourCc(uint32_t code) {
  Guid g = fromText("{00000000-0000-0010-8000-00AA00389B71}");
  g.data1 = code;
  return g;
}

}  // namespace kvn::media
