#pragma once
// Times of the editing road: whole seconds rounded from a play position (a half goes to the
// even neighbour), their split into hours, minutes and seconds, the two-digit "00" pattern of
// the mark boxes and the "hh:mm:ss" text of the time display.
#include <cstdint>
#include <string>

namespace kvn::player {

// `seconds` rounded to a whole number, a half to the even neighbour (3725.5 -> 3726,
// 3724.5 -> 3724). Values beyond the 32-bit range are held at its ends.
std::int64_t roundHalfEven(double seconds);

struct TimeParts {
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
};

// hours = floor(t / 3600), minutes = floor(t / 60) - hours x 60, seconds = t - floor(t / 60) x 60.
TimeParts splitSeconds(std::int64_t t);

// A number with at least two digits: 5 -> "05", 12 -> "12", 123 -> "123".
std::string twoDigits(std::int64_t value);

// "hh:mm:ss" of t seconds: 3725 -> "01:02:05". Past a day the hours keep counting ("25:00:00")
// rather than wrapping, so a long medium never shows a time earlier than the true one.
std::string timeText(std::int64_t t);

}  // namespace kvn::player
