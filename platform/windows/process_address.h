#pragma once
// ProcessAddress: one process of the user, told apart from a later process that happens to get
// the same id by the start time the kernel records for it.
#include <cstdint>
#include <optional>

namespace kvn::windows {

struct ProcessAddress {
  int32_t processId = 0;
  uint64_t startTime = 0;  // clock ticks after boot, as /proc/<pid>/stat gives it

  bool operator==(const ProcessAddress&) const = default;
};

// This process.
ProcessAddress thisProcess();
// The running process with this id; nothing when there is none (a zombie counts as gone).
std::optional<ProcessAddress> processAddress(int32_t processId);
// Whether that very process is still running (not ended, not a zombie).
bool isAlive(const ProcessAddress& process);

}  // namespace kvn::windows
