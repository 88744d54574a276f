#include "platform/windows/process_address.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kvn::windows {

namespace {

struct ProcStat {
  char state = 0;
  uint64_t startTime = 0;
};

// Reads the state and start time from /proc/<pid>/stat. The command name in parentheses may
// hold blanks and parentheses, so the fields are taken after the last ')'.
std::optional<ProcStat> readStat(int32_t pid) {
  if (pid <= 0)
    return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in)
    return std::nullopt;
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos)
    return std::nullopt;
  std::istringstream fields(line.substr(close + 1));
  std::vector<std::string> tokens;
  for (std::string t; fields >> t;)
    tokens.push_back(t);
  // tokens[0] is the state (field 3); the start time is field 22.
  if (tokens.size() < 20 || tokens[0].empty())
    return std::nullopt;
  ProcStat stat;
  stat.state = tokens[0][0];
  try {
    stat.startTime = std::stoull(tokens[19]);
  } catch (...) {
    return std::nullopt;
  }
  return stat;
}

bool isRunningState(char state) {
  return state != 'Z' && state != 'X' && state != 'x';
}

}  // namespace

ProcessAddress thisProcess() {
  static const ProcessAddress self = [] {
    const int32_t pid = static_cast<int32_t>(getpid());
    const auto stat = readStat(pid);
    return ProcessAddress{pid, stat ? stat->startTime : 0};
  }();
  return self;
}

std::optional<ProcessAddress> processAddress(int32_t processId) {
  const auto stat = readStat(processId);
  if (!stat || !isRunningState(stat->state))
    return std::nullopt;
  return ProcessAddress{processId, stat->startTime};
}

bool isAlive(const ProcessAddress& process) {
  const auto stat = readStat(process.processId);
  return stat && isRunningState(stat->state) && stat->startTime == process.startTime;
}

}  // namespace kvn::windows
