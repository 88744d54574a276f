#include "platform/mediaplayer/dispatch_value.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace kvn::mediaplayer {
namespace {

// The whole text must be a number, apart from white space around it: "12 " gives 12, "12px"
// nothing.
std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  while (end && *end && std::isspace(static_cast<unsigned char>(*end))) {
    ++end;
  }
  if (end == begin || (end && *end)) {
    return std::nullopt;
  }
  return v;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(b[i])) {
      return false;
    }
  }
  return i == a.size() && !b[i];
}

}  // namespace

std::optional<double> DispatchValue::toDouble() const {
  if (auto* v = std::get_if<int32_t>(&value_)) {
    return *v;
  }
  if (auto* v = std::get_if<double>(&value_)) {
    return *v;
  }
  if (auto* v = std::get_if<bool>(&value_)) {
    // True counts as -1, as in OLE Automation, so toLong gives -1 as well.
    return *v ? -1.0 : 0.0;
  }
  if (auto* v = std::get_if<std::string>(&value_)) {
    return parseNumber(*v);
  }
  return std::nullopt;
}

std::optional<int32_t> DispatchValue::toLong() const {
  if (auto* v = std::get_if<int32_t>(&value_)) {
    return *v;
  }
  const auto d = toDouble();
  if (!d || !std::isfinite(*d)) {
    return std::nullopt;
  }
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
  // range is tested after rounding, because casting a value that does not fit is undefined.
  const double rounded = std::nearbyint(*d);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

std::optional<bool> DispatchValue::toBool() const {
  if (auto* v = std::get_if<bool>(&value_)) {
    return *v;
  }
  if (auto* v = std::get_if<std::string>(&value_)) {
    if (equalsIgnoringCase(*v, "true")) {
      return true;
    }
    if (equalsIgnoringCase(*v, "false")) {
      return false;
    }
  }
  // Other strings count as numbers: "0" is false, "2" true, "yes" nothing.
  const auto d = toDouble();
  if (!d) {
    return std::nullopt;
  }
  return *d != 0.0;
}

std::optional<std::string> DispatchValue::toString() const {
  if (auto* v = std::get_if<std::string>(&value_)) {
    return *v;
  }
  if (auto* v = std::get_if<int32_t>(&value_)) {
    return std::to_string(*v);
  }
  if (auto* v = std::get_if<bool>(&value_)) {
    return std::string(*v ? "True" : "False");
  }
  if (auto* v = std::get_if<double>(&value_)) {
    std::ostringstream s;
    // Keeps the decimal point whatever the global locale is.
    s.imbue(std::locale::classic());
    s.precision(15);
    s << *v;
    return s.str();
  }
  return std::string();
}

}  // namespace kvn::mediaplayer
