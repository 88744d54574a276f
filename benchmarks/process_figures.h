#pragma once
// What a whole process cost, as the kernel accounts it: wall time, CPU time of all its threads
// and its peak resident memory. A program we start ourselves is measured when it is reaped; a
// process that lives on (a server started for us) is read from /proc while it still runs.
#include <optional>
#include <string>
#include <vector>

namespace kvn::bench {

struct ProcessFigures {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system time of every thread
  double peakMiB = 0;     // peak resident set size
  bool ok = false;        // started and exited with status 0 (or read while running)
};

// Runs `arguments` (arguments[0] is looked for in PATH) without a shell, its output thrown away,
// and measures it from start to reaping.
ProcessFigures runProgram(const std::vector<std::string>& arguments);

// The CPU time and peak memory of a running process so far; nothing once it is gone.
std::optional<ProcessFigures> figuresOfRunningProcess(int pid);

}  // namespace kvn::bench
