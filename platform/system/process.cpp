#include "platform/system/process.h"

#include <unistd.h>

#include "platform/system/command_line.h"

namespace kvn::system {

struct Process::ChildState {};

ProcessId currentProcessId() {
  return static_cast<ProcessId>(getpid());
}

Process::~Process() {
  close();
}

Process::Process(Process&& other) noexcept
    : pidfd_(other.pidfd_),
      pid_(other.pid_),
      access_(other.access_),
      child_(std::move(other.child_)) {
  other.pidfd_ = -1;
  other.pid_ = 0;
  other.access_ = 0;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    close();
    pidfd_ = other.pidfd_;
    pid_ = other.pid_;
    access_ = other.access_;
    child_ = std::move(other.child_);
    other.pidfd_ = -1;
    other.pid_ = 0;
    other.access_ = 0;
  }
  return *this;
}

ErrorCode Process::wait(std::chrono::milliseconds) const {
  return kErrorNotSupported;
}
ErrorCode Process::wait() const {
  return kErrorNotSupported;
}
bool Process::hasEnded() const {
  return false;
}
std::optional<int> Process::exitCode() const {
  return std::nullopt;
}
ErrorCode Process::terminate(int) const {
  return kErrorNotSupported;
}
ErrorCode Process::setInheritable(bool) {
  return kErrorNotSupported;
}
void Process::close() {
  if (pidfd_ >= 0) {
    ::close(pidfd_);
  }
  pidfd_ = -1;
  pid_ = 0;
  access_ = 0;
  child_.reset();
}
ErrorCode Process::adoptHandle(int, Process&) {
  return kErrorNotSupported;
}

ErrorCode startProcess(const std::vector<std::string>&, const StartOptions&, Process&) {
  return kErrorNotSupported;
}
ErrorCode startProcess(std::string_view commandLine, const StartOptions& options, Process& out) {
  return startProcess(splitCommandLine(commandLine), options, out);
}
ErrorCode openProcess(ProcessId, std::uint32_t, bool, Process&) {
  return kErrorNotSupported;
}

}  // namespace kvn::system
