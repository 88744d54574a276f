#include "platform/com/variant.h"

#include <QString>
#include <cmath>
#include <limits>

namespace kvn::com {

Variant Variant::fromInt16(int16_t v) {
  Variant out;
  out.type_ = Type::int16;
  out.value_ = static_cast<int32_t>(v);
  return out;
}
Variant Variant::fromInt32(int32_t v) {
  Variant out;
  out.type_ = Type::int32;
  out.value_ = v;
  return out;
}
Variant Variant::fromDouble(double v) {
  Variant out;
  out.type_ = Type::dbl;
  out.value_ = v;
  return out;
}
Variant Variant::fromBool(bool v) {
  Variant out;
  out.type_ = Type::boolean;
  out.value_ = static_cast<int32_t>(v ? kTrue : kFalse16);
  return out;
}
Variant Variant::fromString(std::u16string v) {
  Variant out;
  out.type_ = Type::string;
  out.value_ = std::move(v);
  return out;
}
Variant Variant::fromUtf8(const std::string& v) {
  return fromString(utf8ToUtf16(v));
}

std::optional<double> Variant::toDouble() const {
  switch (type_) {
    case Type::empty:
      return 0.0;
    case Type::int16:
    case Type::int32:
    case Type::boolean:
      return static_cast<double>(std::get<int32_t>(value_));
    case Type::dbl:
      return std::get<double>(value_);
    case Type::string: {
      const QString text = QString::fromStdU16String(std::get<std::u16string>(value_)).trimmed();
      if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return -1.0;
      if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return 0.0;
      bool ok = false;
      const double v = text.toDouble(&ok);
      if (!ok)
        return std::nullopt;
      return v;
    }
  }
  return std::nullopt;
}

std::optional<int32_t> Variant::toInt32() const {
  if (type_ == Type::int16 || type_ == Type::int32 || type_ == Type::boolean) {
    return std::get<int32_t>(value_);
  }
  const auto v = toDouble();
  if (!v || !std::isfinite(*v))
    return std::nullopt;
  // Automation rounds half to even.
  const double rounded = std::nearbyint(*v);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

std::optional<int16_t> Variant::toInt16() const {
  const auto v = toInt32();
  if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int16_t>(*v);
}

std::optional<bool> Variant::toBool() const {
  const auto v = toDouble();
  if (!v)
    return std::nullopt;
  return *v != 0.0;
}

std::optional<std::u16string> Variant::toString() const {
  switch (type_) {
    case Type::empty:
      return std::u16string();
    case Type::int16:
    case Type::int32:
      return QString::number(std::get<int32_t>(value_)).toStdU16String();
    case Type::boolean:
      return std::u16string(std::get<int32_t>(value_) != 0 ? u"True" : u"False");
    case Type::dbl:
      return QString::number(std::get<double>(value_), 'g', 15).toStdU16String();
    case Type::string:
      return std::get<std::u16string>(value_);
  }
  return std::nullopt;
}

std::optional<std::string> Variant::toUtf8() const {
  auto text = toString();
  if (!text)
    return std::nullopt;
  return utf16ToUtf8(*text);
}

std::u16string utf8ToUtf16(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

std::string utf16ToUtf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

}  // namespace kvn::com
