#pragma once
// Helpers of the process tests: where the probe child program is and how to drive it.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/process.h"

namespace kvn::system::test {

// The full path of the argv_probe program built beside the tests.
std::string argvProbePath();
// Start options that run the probe in `mode` with its output going to `out`, in the caller's
// environment otherwise.
StartOptions probeOptions(const std::string& mode, const std::filesystem::path& out);
// Splits NUL-terminated texts.
std::vector<std::string> splitNulls(const std::string& bytes);
// Waits (generously, only to avoid a hang) until the file exists.
bool waitForFile(const std::filesystem::path& file,
                 std::chrono::seconds limit = std::chrono::seconds(60));
// True when no process with this id exists any more (not even as a zombie), waiting
// generously for the waiter to reap it.
bool processIsGone(ProcessId id, std::chrono::seconds limit = std::chrono::seconds(60));
// The state letter of /proc/<id>/stat ('R', 'S', 'Z', ...), or 0 when there is no such process.
char processState(ProcessId id);

}  // namespace kvn::system::test
