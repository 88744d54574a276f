#pragma once
// Scheduled playback: the month, day, hour and minute at which the control window opens its
// scheduled file. The year and the seconds are not compared; month or day 0 (no
// schedule) never matches. The clock is
// the desktop's local time, replaceable so that the schedule can be checked at any moment.
#include <functional>

namespace kvn::player {

struct LocalMinute {
  int month = 0;  // 1 to 12
  int day = 0;    // day of the month
  int hour = 0;   // 0 to 23
  int minute = 0;
};

using LocalClock = std::function<LocalMinute()>;

// The local time now.
LocalMinute systemLocalMinute();

bool scheduleMatches(const LocalMinute& schedule, const LocalMinute& now);

}  // namespace kvn::player
