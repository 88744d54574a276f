/*
 * Turns automation values into bytes and back, so that a call's arguments and results can cross
 * between processes. A value is a type byte followed by a payload that depends on the type; a list
 * is a 32-bit count followed by its values. Bad input shows up in the reader's state and not in
 * the returned value, so a caller has to check ok() after reading.
 */
#include "platform/com/object_wire.h"

namespace kvn::com::wire {

// The most arguments one call may carry.
constexpr uint32_t kMaxArguments = 64;

void writeVariant(windows::WireWriter& w, const Variant& v) {
  w.u8(static_cast<uint8_t>(v.type()));
  switch (v.type()) {
    case Variant::Type::empty:
      break;
    case Variant::Type::int16:
    case Variant::Type::int32:
    case Variant::Type::boolean:
      w.i32(v.intValue());
      break;
    case Variant::Type::dbl:
      w.f64(v.doubleValue());
      break;
    case Variant::Type::string:
      w.u16string(v.stringValue());
      break;
  }
}

Variant readVariant(windows::WireReader& r) {
  switch (static_cast<Variant::Type>(r.u8())) {
    case Variant::Type::empty:
      return {};
    case Variant::Type::int16:
      return Variant::fromInt16(static_cast<int16_t>(r.i32()));
    case Variant::Type::int32:
      return Variant::fromInt32(r.i32());
    case Variant::Type::boolean:
      return Variant::fromBool(r.i32() != 0);
    case Variant::Type::dbl:
      return Variant::fromDouble(r.f64());
    case Variant::Type::string:
      return Variant::fromString(r.u16string());
  }
  // Reached for a type byte that matches no case; without fail() it would pass for an empty value.
  r.fail();
  return {};
}

void writeVariants(windows::WireWriter& w, const std::vector<Variant>& values) {
  w.u32(static_cast<uint32_t>(values.size()));
  for (const auto& v : values)
    writeVariant(w, v);
}

std::vector<Variant> readVariants(windows::WireReader& r) {
  const uint32_t count = r.u32();
  std::vector<Variant> values;
  // A count of 65 fails here, before a single value is read.
  if (count > kMaxArguments) {
    r.fail();
    return values;
  }
  for (uint32_t i = 0; i < count && r.ok(); ++i)
    values.push_back(readVariant(r));
  return values;
}

}  // namespace kvn::com::wire
