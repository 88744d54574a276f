#pragma once
// Time limits of the programs (starting a server, answering a message, delivering a frame,
// opening a file) are written for a normal build; a build with run-time checks (the sanitizer
// build) runs every process several times slower and sets KORVANE_TIME_LIMIT_SCALE, by which
// each limit is multiplied.
#include <chrono>

namespace kvn::system {

#ifdef KORVANE_TIME_LIMIT_SCALE
inline constexpr int kTimeLimitScale = KORVANE_TIME_LIMIT_SCALE;
#else
inline constexpr int kTimeLimitScale = 1;
#endif

// A limit in milliseconds (or any count of time units), scaled.
constexpr int scaledLimit(int limit) {
  return limit * kTimeLimitScale;
}
template <typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> scaledLimit(std::chrono::duration<Rep, Period> limit) {
  return limit * kTimeLimitScale;
}

}  // namespace kvn::system
