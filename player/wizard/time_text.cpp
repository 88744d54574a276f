#include "player/wizard/time_text.h"

#include <cmath>
#include <limits>

namespace kvn::player {

std::int64_t roundHalfEven(double seconds) {
  if (std::isnan(seconds)) {
    return 0;
  }
  // nearbyint follows the default rounding mode, round-to-nearest-even.
  const double rounded = std::nearbyint(seconds);
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  if (rounded < kLow) {
    return static_cast<std::int64_t>(kLow);
  }
  if (rounded > kHigh) {
    return static_cast<std::int64_t>(kHigh);
  }
  return static_cast<std::int64_t>(rounded);
}

namespace {
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) {
    --q;
  }
  return q;
}
}  // namespace

TimeParts splitSeconds(std::int64_t t) {
  TimeParts parts;
  parts.hours = floorDiv(t, 3600);
  parts.minutes = floorDiv(t, 60) - parts.hours * 60;
  parts.seconds = t - floorDiv(t, 60) * 60;
  return parts;
}

std::string twoDigits(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < 2) {
    digits.insert(0, 2 - digits.size(), '0');
  }
  return value < 0 ? "-" + digits : digits;
}

std::string timeText(std::int64_t t) {
  if (t < 0) {
    t = 0;
  }
  const TimeParts parts = splitSeconds(t);
  return twoDigits(parts.hours) + ":" + twoDigits(parts.minutes) + ":" + twoDigits(parts.seconds);
}

}  // namespace kvn::player
