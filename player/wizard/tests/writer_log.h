#pragma once
// Helpers of the tests that run the real writer program: what its test mode logged
// (STRANDMILL_CALL_LOG), and waiting for a writer process to be gone.
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kvn::player::test {

// The log lines that start with one of `prefixes`, in order.
inline std::vector<std::string> writerCalls(const std::filesystem::path& log,
                                            const std::vector<std::string>& prefixes) {
  std::vector<std::string> result;
  std::istringstream lines(kvn::test::readFile(log));
  for (std::string line; std::getline(lines, line);) {
    for (const std::string& p : prefixes) {
      if (line.rfind(p, 0) == 0) {
        result.push_back(line);
        break;
      }
    }
  }
  return result;
}

// Whether the process ends within a generous bound (only there to keep a fault from hanging).
inline bool processGone(long pid) {
  for (int i = 0; i < 3000; ++i) {
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace kvn::player::test
