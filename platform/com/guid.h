#pragma once
// Guid: a 128-bit class, interface or library identifier, read and written as braced text
// "{E9C5F8F2-7CED-491B-8170-E67442F17366}" (38 characters, upper-case hex when written).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvn::com {

class Guid {
 public:
  Guid() = default;
  // Reads braced text (either letter case); nothing for anything else.
  static std::optional<Guid> parse(std::string_view text);
  // For identifiers written in the code: the text must be a braced GUID.
  static Guid fromText(std::string_view text);

  std::string toString() const;
  bool isNull() const;
  bool operator==(const Guid&) const = default;
  auto operator<=>(const Guid&) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

}  // namespace kvn::com
