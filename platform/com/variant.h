#pragma once
// Variant: the automation value carried by object calls: empty, 16- or 32-bit integer, double,
// Boolean (True is -1, False is 0) or a UTF-16 string. The to*() readers convert between the
// number kinds, Booleans and numeric text the way late-bound callers expect; a value that cannot
// be converted gives nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kvn::com {

inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse16 = 0;

class Variant {
 public:
  enum class Type : uint8_t { empty = 0, int16 = 2, int32 = 3, dbl = 5, string = 8, boolean = 11 };

  Variant() = default;
  static Variant fromInt16(int16_t v);
  static Variant fromInt32(int32_t v);
  static Variant fromDouble(double v);
  static Variant fromBool(bool v);
  static Variant fromString(std::u16string v);
  // UTF-8 text as a UTF-16 string.
  static Variant fromUtf8(const std::string& v);

  Type type() const { return type_; }
  bool isEmpty() const { return type_ == Type::empty; }

  std::optional<int32_t> toInt32() const;
  std::optional<int16_t> toInt16() const;
  std::optional<double> toDouble() const;
  // True for any non-zero number, "True"/"-1" text; False for 0, "False".
  std::optional<bool> toBool() const;
  // Numbers are written in decimal, Booleans as "True"/"False", empty as "".
  std::optional<std::u16string> toString() const;
  std::optional<std::string> toUtf8() const;

  // The stored value without conversion (the caller checks type() first).
  int32_t intValue() const { return std::get<int32_t>(value_); }
  double doubleValue() const { return std::get<double>(value_); }
  const std::u16string& stringValue() const { return std::get<std::u16string>(value_); }

  bool operator==(const Variant&) const = default;

 private:
  Type type_ = Type::empty;
  // int16 and boolean are kept as int32.
  std::variant<std::monostate, int32_t, double, std::u16string> value_;
};

// UTF-8 and UTF-16 conversions used across the layer (unpaired surrogates and bad bytes become
// U+FFFD).
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace kvn::com
