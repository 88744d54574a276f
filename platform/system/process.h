#pragma once
// Processes: start a program (from a Windows-style command line or an argument vector), wait
// for it, read its exit code, open a running process by its id and terminate it.
//
// A Process is an RAII handle on one process, backed by a pidfd, so a handle always names the
// process it was opened on even when the id is later reused. Closing a handle (or destroying
// it) never ends the process. Programs are started with posix_spawn, never through a shell.
//
// Children started here are always reaped: each has a waiter that collects its exit status
// as soon as it ends, whether or not any handle is still open, so no zombie stays (also when
// the child is terminated through a handle opened by its id). Handles on the same child share
// its status, so a handle from openProcess on one of our own children also reports the exit
// code. For processes that are not our children the exit code is not known (nullopt).
//
// Exit codes: the code the program exited with (0 to 255 here: a program that returns -1
// reports 255); a process ended by terminate(code) reports `code`; a process ended by any
// other signal reports 128 + the signal number.
//
// On a kernel without pidfds (before Linux 5.3) handles fall back to the id (kill and
// polling), where a reused id can no longer be told apart.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/error_codes.h"

namespace kvn::system {

using ProcessId = std::int32_t;

// The id of the calling process.
ProcessId currentProcessId();

// Access rights of a process handle (the original platform's values).
enum ProcessAccess : std::uint32_t {
  kProcessTerminate = 0x0001,
  kProcessQueryInformation = 0x0400,
  kProcessSynchronize = 0x00100000,
  kProcessAllAccess = 0x001FFFFF,
};

// The status value while a process runs (STILL_ACTIVE).
inline constexpr int kStillActive = 259;

struct StartOptions;

class Process {
 public:
  Process() = default;  // no process
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool isOpen() const { return pid_ != 0; }
  ProcessId id() const { return pid_; }
  // The handle's number (the pidfd). An inheritable handle keeps this number in a child that
  // is started with inheritHandles, so it can be passed on a command line in decimal and taken
  // up there with adoptHandle.
  int handleNumber() const { return pidfd_; }

  // Waits until the process ends or the timeout passes. kErrorSuccess when it has ended,
  // kErrorWaitTimeout when it still runs, 5 without the synchronize right, 6 on no process.
  ErrorCode wait(std::chrono::milliseconds timeout) const;
  // Waits without a time limit.
  ErrorCode wait() const;
  // True once the process has ended (never blocks).
  bool hasEnded() const;

  // The exit code once the process has ended (see the top of this file); nullopt while it
  // runs, and for processes that are not our children.
  std::optional<int> exitCode() const;

  // Ends the process at once (SIGKILL); it reports `exitCode` afterwards. 5 without the
  // terminate right; 6 on no process; 5 when the process has already ended (as the original
  // platform answers a terminate on a finished process).
  ErrorCode terminate(int exitCode) const;

  // Lets (or stops) the handle pass to children started with inheritHandles.
  ErrorCode setInheritable(bool inheritable);

  // Closes the handle (the process goes on).
  void close();

  // Takes up a handle number received from the parent process (an inherited pidfd). The
  // handle gets synchronize and terminate rights. 6 when the number is no process handle.
  static ErrorCode adoptHandle(int handleNumber, Process& out);

  struct ChildState;  // shared status of one of our children (defined in process.cpp)

 private:
  friend ErrorCode startProcess(const std::vector<std::string>&, const StartOptions&, Process&);
  friend ErrorCode openProcess(ProcessId, std::uint32_t, bool, Process&);

  int pidfd_ = -1;
  ProcessId pid_ = 0;
  std::uint32_t access_ = 0;
  std::shared_ptr<ChildState> child_;
};

struct StartOptions {
  // Pass inheritable handles (file descriptors without close-on-exec) to the child; without
  // it the child gets only its standard input, output and error.
  bool inheritHandles = false;
  // The child's environment as "NAME=value" entries; nullopt: the caller's environment.
  std::optional<std::vector<std::string>> environment;
  // The child's working folder; empty: the caller's.
  std::filesystem::path workingFolder;
};

// Starts a program from an argument vector; arguments[0] is the program. A program name
// without a "/" is looked for in the program folder, the current folder and then PATH; a
// name ending in ".exe" that is not found is also tried without that ending.
// 2 when the program is not found, 5 when it cannot be executed, 87 on an empty vector,
// 193 when it is no executable format. The handle has all access rights.
ErrorCode startProcess(const std::vector<std::string>& arguments, const StartOptions& options,
                       Process& out);
// Starts a program from a Windows-style command line (split with splitCommandLine).
ErrorCode startProcess(std::string_view commandLine, const StartOptions& options, Process& out);

// Opens a running process by its id with the given access rights (ProcessAccess values).
// 87 when no process has that id; 5 when it may not be opened.
ErrorCode openProcess(ProcessId id, std::uint32_t access, bool inheritable, Process& out);

}  // namespace kvn::system
