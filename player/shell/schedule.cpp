#include "player/shell/schedule.h"

#include <ctime>

namespace kvn::player {

LocalMinute systemLocalMinute() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

bool scheduleMatches(const LocalMinute& schedule, const LocalMinute& now) {
  if (schedule.month < 1 || schedule.day < 1) {
    return false;  // no schedule: no real date has month or day 0
  }
  return schedule.month == now.month && schedule.day == now.day && schedule.hour == now.hour &&
         schedule.minute == now.minute;
}

}  // namespace kvn::player
