#pragma once
// DispatchValue: the value a member of the media player control takes or gives when it is
// reached by dispatch id: empty, a long, a double, a Boolean or a UTF-8 string. The readers
// convert between numbers and Booleans the way late-bound callers expect (True is -1) and give
// nothing for a value that cannot be converted.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kvn::mediaplayer {

class DispatchValue {
 public:
  DispatchValue() = default;
  static DispatchValue fromLong(int32_t v) { return DispatchValue(Stored(v)); }
  static DispatchValue fromDouble(double v) { return DispatchValue(Stored(v)); }
  static DispatchValue fromBool(bool v) { return DispatchValue(Stored(v)); }
  static DispatchValue fromString(std::string v) { return DispatchValue(Stored(std::move(v))); }

  bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool isString() const { return std::holds_alternative<std::string>(value_); }

  // Doubles are rounded to the nearest long; Booleans give -1 or 0; numeric text is parsed.
  std::optional<int32_t> toLong() const;
  std::optional<double> toDouble() const;
  // Any non-zero number is true; text "True"/"False" (any case) or a number.
  std::optional<bool> toBool() const;
  // Numbers in decimal, Booleans as "True"/"False".
  std::optional<std::string> toString() const;

  bool operator==(const DispatchValue&) const = default;

 private:
  using Stored = std::variant<std::monostate, int32_t, double, bool, std::string>;
  explicit DispatchValue(Stored v) : value_(std::move(v)) {}
  Stored value_;
};

}  // namespace kvn::mediaplayer
