/*
 * Starts programs with posix_spawn and follows them through Process handles. startProcess resolves
 * the program name, spawns it, records a ChildState in the process-wide ChildTable and gives the
 * child to a detached waiter, reapChild, which collects the status with waitpid and publishes it
 * under the state's mutex. openProcess and adoptHandle look their id up in the same table, so a
 * handle on one of our own children shares that state. Waits and end checks use the ChildState
 * when there is one, else the pidfd, else kill() on the id.
 */
#include "platform/system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "platform/system/text.h"

extern char** environ;

namespace kvn::system {

// The status of one of our children, shared by every handle on it and by its waiter.
struct Process::ChildState {
  std::mutex mutex;
  std::condition_variable ended;
  // Set even when waitpid failed; exitCode then stays empty, so "ended" does not imply "code
  // known".
  bool hasEnded = false;
  std::optional<int> exitCode;
  std::optional<int> terminateCode;  // set by terminate() before the kill is sent
};

namespace {

// pidfds through the system calls themselves (the C library's header of this release lacks
// C linkage); on a kernel without them the calls fail with ENOSYS.
int pidfd_open(pid_t pid, unsigned flags) {
  // A failed call gives -1 with errno set, and that -1 is stored as pidfd_ to mean "work by id".
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, flags));
}

int pidfd_send_signal(int pidfd, int signal, siginfo_t* info, unsigned flags) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, info, flags));
}

ErrorCode fail(ErrorCode code) {
  setLastError(code);
  return code;
}

// The children this process started and has not reaped yet, by id (process-wide, like the
// kernel's own list of children).
class ChildTable {
 public:
  static ChildTable& instance() {
    // Never destroyed: waiters may still finish while the process exits.
    static ChildTable* const table = new ChildTable;
    return *table;
  }
  void add(pid_t pid, std::shared_ptr<Process::ChildState> state) {
    std::lock_guard lock(mutex_);
    // Assignment, not insert: an entry still held under a reused id is replaced by the new child's
    // state.
    children_[pid] = std::move(state);
  }
  void remove(pid_t pid) {
    std::lock_guard lock(mutex_);
    children_.erase(pid);
  }
  // Hands out a shared owner, so the state stays valid after the waiter has removed the entry.
  std::shared_ptr<Process::ChildState> find(pid_t pid) {
    std::lock_guard lock(mutex_);
    const auto it = children_.find(pid);
    return it == children_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<pid_t, std::shared_ptr<Process::ChildState>> children_;
};

// Collects the exit status of one child as soon as it ends, so it never stays a zombie.
void reapChild(pid_t pid, std::shared_ptr<Process::ChildState> state) {
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  // Out of the table before the id can be reused, and before waiters wake up.
  ChildTable::instance().remove(pid);
  // Held until the function returns, so a woken waiter sees hasEnded and exitCode together.
  std::lock_guard lock(state->mutex);
  state->hasEnded = true;
  if (result == pid) {
    if (WIFEXITED(status)) {
      state->exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      const int signal = WTERMSIG(status);
      // The code given to terminate() counts only if SIGKILL really ended the child: terminate(7)
      // reports 7, a SIGTERM (15) from elsewhere reports 143, and a child that exits with 0 just
      // before the kill arrives keeps its 0.
      state->exitCode =
          (signal == SIGKILL && state->terminateCode) ? *state->terminateCode : 128 + signal;
    }
  }
  state->ended.notify_all();
}

bool pidfdsSupported(int errnum) {
  return errnum != ENOSYS;
}

// The id of the process a pidfd refers to (from /proc/self/fdinfo), or 0 when fd is no pidfd.
pid_t pidOfPidfd(int fd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
  std::string line;
  while (std::getline(info, line)) {
    // Matches at the start of the line only, so "NSpid:" is not taken for it; stol skips the tab
    // before the number. A descriptor that is not open has no such file, and the loop ends at once
    // with 0.
    if (line.rfind("Pid:", 0) == 0) {
      return static_cast<pid_t>(std::stol(line.substr(4)));
    }
  }
  return 0;
}

bool endsWithExe(const std::string& name) {
  // The length must exceed 4, so that a bare ".exe" is not cut down to an empty name.
  return name.size() > 4 &&
         equalsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".exe");
}

bool isExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  // The regular-file test is needed because folders usually pass the X_OK check too.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// Finds the program file for a program name (see startProcess). Returns 0 and the path, or 2
// (3 when a named folder is missing) with no path; an existing file that cannot be executed
// is returned as found so that the start reports 5.
ErrorCode resolveProgram(const std::string& program, std::filesystem::path& found) {
  // The name as given comes first: "tool.exe" is tried before "tool".
  std::vector<std::string> names{program};
  if (endsWithExe(program)) {
    names.push_back(program.substr(0, program.size() - 4));
  }
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (program.find('/') != std::string::npos) {
    // Relative names are joined to the caller's current folder here, because the child may change
    // to its own working folder before the program is executed.
    for (const auto& name : names) {
      candidates.push_back(std::filesystem::path(name).is_absolute() ? std::filesystem::path(name)
                                                                     : current / name);
    }
  } else {
    std::vector<std::filesystem::path> folders{programFolder(), current};
    const char* path = ::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // An empty PATH entry means the current folder: "/a::/b" gives /a, the current folder and /b,
    // and an empty PATH gives just the current folder.
    for (;;) {
      const auto colon = rest.find(':');
      const auto entry = rest.substr(0, colon);
      folders.push_back(entry.empty() ? current : std::filesystem::path(entry));
      if (colon == std::string_view::npos) {
        break;
      }
      rest.remove_prefix(colon + 1);
    }
    // Folder by folder, so "tool" in an earlier folder wins over "tool.exe" in a later one.
    for (const auto& folder : folders) {
      for (const auto& name : names) {
        candidates.push_back(folder / name);
      }
    }
  }
  for (const auto& candidate : candidates) {
    if (isExecutableFile(candidate)) {
      found = candidate;
      return kErrorSuccess;
    }
  }
  // A second pass, reached only when no candidate can be executed: a file without the execute
  // permission must not hide an executable one further along the search.
  for (const auto& candidate : candidates) {
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
      found = candidate;
      return kErrorSuccess;
    }
  }
  if (program.find('/') != std::string::npos && !folderExists(candidates.front().parent_path())) {
    return kErrorPathNotFound;
  }
  return kErrorFileNotFound;
}

// Owns the posix_spawn attribute and file-action objects.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  // A copy would destroy the same posix_spawn objects twice.
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Takes the number posix_spawn returns, not errno. ENOENT can still occur after the program was
// found, for example when a script names an interpreter that does not exist.
ErrorCode spawnError(int errnum) {
  switch (errnum) {
    case ENOEXEC:
      return kErrorBadExeFormat;
    case ENOENT:
      return kErrorFileNotFound;
    default:
      return errorFromErrno(errnum);
  }
}

}  // namespace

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
  // The source must forget the descriptor, or its destructor would close the one now owned here.
  other.pidfd_ = -1;
  other.pid_ = 0;
  other.access_ = 0;
}

Process& Process::operator=(Process&& other) noexcept {
  // Without this check a self-assignment would close the handle and then copy the emptied fields.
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

ErrorCode Process::wait(std::chrono::milliseconds timeout) const {
  if (!isOpen()) {
    return fail(kErrorInvalidHandle);
  }
  if ((access_ & kProcessSynchronize) == 0) {
    return fail(kErrorAccessDenied);
  }
  if (timeout.count() < 0) {
    timeout = std::chrono::milliseconds(0);
  }
  // Our own children are waited for through the shared state, not the pidfd: the pidfd can signal
  // the end before the waiter has stored the status, and exitCode() would then still be empty
  // right after a successful wait.
  if (child_) {
    std::unique_lock lock(child_->mutex);
    if (!child_->ended.wait_for(lock, timeout, [&] { return child_->hasEnded; })) {
      return kErrorWaitTimeout;
    }
    return kErrorSuccess;
  }
  if (pidfd_ < 0) {
    // No pidfds on this kernel: look for the id now and then.
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Signal 0 only tests whether the id exists; EPERM means that it does but belongs to someone
    // we may not signal.
    while (::kill(pid_, 0) == 0 || errno == EPERM) {
      if (std::chrono::steady_clock::now() >= until) {
        return kErrorWaitTimeout;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return kErrorSuccess;
  }
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Recomputed on each pass, so interrupted polls do not lengthen the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // poll takes an int of milliseconds, so a long wait is cut into pieces of at most 1 << 30 ms,
    // about 12 days. A negative remainder becomes 0, which still checks the process once.
    const int wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
    pollfd entry{pidfd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, wait);
    if (ready > 0) {
      return kErrorSuccess;
    }
    if (ready == 0) {
      // Only a poll that covered all the time left is a real timeout; after a shortened piece the
      // loop goes on.
      if (left.count() <= wait) {
        return kErrorWaitTimeout;
      }
      continue;
    }
    if (errno != EINTR) {
      return fail(errorFromErrno(errno));
    }
  }
}

ErrorCode Process::wait() const {
  for (;;) {
    // Repeated day-long waits instead of one huge timeout, which could overflow when added to the
    // clock's current time.
    const ErrorCode result = wait(std::chrono::hours(24));
    if (result != kErrorWaitTimeout) {
      return result;
    }
  }
}

bool Process::hasEnded() const {
  if (!isOpen()) {
    return false;
  }
  if (child_) {
    std::lock_guard lock(child_->mutex);
    return child_->hasEnded;
  }
  if (pidfd_ < 0) {
    return ::kill(pid_, 0) != 0 && errno != EPERM;
  }
  pollfd entry{pidfd_, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0;
}

std::optional<int> Process::exitCode() const {
  // Handles on processes that are not our children carry no state, so they have no code to report.
  if (!child_) {
    return std::nullopt;
  }
  std::lock_guard lock(child_->mutex);
  return child_->hasEnded ? child_->exitCode : std::nullopt;
}

ErrorCode Process::terminate(int exitCode) const {
  if (!isOpen()) {
    return fail(kErrorInvalidHandle);
  }
  if ((access_ & kProcessTerminate) == 0) {
    return fail(kErrorAccessDenied);
  }
  if (child_) {
    // The code is stored under the lock before the signal goes out; otherwise the waiter could
    // reap the child first and report 137 (128 + 9). The first caller wins: terminate(3) followed
    // by terminate(4) reports 3.
    std::lock_guard lock(child_->mutex);
    if (child_->hasEnded) {
      return fail(kErrorAccessDenied);
    }
    if (!child_->terminateCode) {
      child_->terminateCode = exitCode;
    }
  }
  int result;
  if (pidfd_ >= 0) {
    result = pidfd_send_signal(pidfd_, SIGKILL, nullptr, 0);
  } else {
    result = ::kill(pid_, SIGKILL);
  }
  if (result != 0) {
    // ESRCH means the process ended in the meantime, which gets the same answer as the hasEnded
    // case above.
    return fail(errno == ESRCH ? kErrorAccessDenied : errorFromErrno(errno));
  }
  return kErrorSuccess;
}

ErrorCode Process::setInheritable(bool inheritable) {
  if (pidfd_ < 0) {
    return fail(kErrorInvalidHandle);
  }
  const int flags = ::fcntl(pidfd_, F_GETFD);
  if (flags < 0 ||
      ::fcntl(pidfd_, F_SETFD, inheritable ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC)) < 0) {
    return fail(errorFromErrno(errno));
  }
  return kErrorSuccess;
}

// Can be called repeatedly. The waiter holds its own reference to the ChildState, so reaping goes
// on after the last handle is closed.
void Process::close() {
  if (pidfd_ >= 0) {
    ::close(pidfd_);
  }
  pidfd_ = -1;
  pid_ = 0;
  access_ = 0;
  child_.reset();
}

ErrorCode Process::adoptHandle(int handleNumber, Process& out) {
  out.close();
  if (handleNumber < 0 || ::fcntl(handleNumber, F_GETFD) < 0) {
    return fail(kErrorInvalidHandle);
  }
  const pid_t pid = pidOfPidfd(handleNumber);
  if (pid == 0) {
    return fail(kErrorInvalidHandle);
  }
  // From here on the descriptor belongs to `out` and is closed with it; on the failures above it
  // is left open. As pidfd_ is valid, wait() and terminate() never reach their kill() branches,
  // where a pid_ of -1 would address every process we may signal.
  out.pidfd_ = handleNumber;
  out.pid_ = pid;  // -1: the process has ended and been reaped already
  out.access_ = kProcessSynchronize | kProcessTerminate;
  if (pid > 0) {
    out.child_ = ChildTable::instance().find(pid);
  }
  return kErrorSuccess;
}

ErrorCode startProcess(const std::vector<std::string>& arguments, const StartOptions& options,
                       Process& out) {
  out.close();
  if (arguments.empty()) {
    return fail(kErrorInvalidParameter);
  }
  if (arguments[0].empty()) {
    return fail(kErrorFileNotFound);
  }
  std::filesystem::path program;
  if (const ErrorCode found = resolveProgram(arguments[0], program); found != kErrorSuccess) {
    return fail(found);
  }
  // Checked up front to give a distinct error; a failing chdir in the child would look like a
  // missing program.
  if (!options.workingFolder.empty() && !folderExists(options.workingFolder)) {
    return fail(kErrorDirectory);
  }

  SpawnSetup setup;
  // A fresh process: no blocked and no ignored signals from us.
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&setup.attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&setup.attributes, &signals);
  // The mask and the default set take effect only with these flags.
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (!options.workingFolder.empty()) {
    posix_spawn_file_actions_addchdir_np(&setup.actions, options.workingFolder.c_str());
  }
  if (!options.inheritHandles) {
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  }

  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which must stay unchanged until posix_spawn returns.
  // argv[0] stays the name as given, not the resolved path.
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // An empty list gives the child an empty environment; only nullopt passes on the caller's.
  if (options.environment) {
    for (const auto& entry : *options.environment) {
      envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
  }

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes,
                                    argv.data(), options.environment ? envp.data() : environ);
  if (spawned != 0) {
    return fail(spawnError(spawned));
  }

  // The child cannot be reaped before its waiter starts, so the pidfd names it for certain.
  const int pidfd = pidfd_open(pid, 0);
  auto state = std::make_shared<Process::ChildState>();
  // Must come before the waiter starts: a short-lived child could otherwise be removed before it
  // is added, leaving a stale entry under its id.
  ChildTable::instance().add(pid, state);
  try {
    std::thread(reapChild, pid, state).detach();
  } catch (const std::system_error&) {
    // No thread for the waiter: wait here rather than leave a zombie behind later.
    reapChild(pid, state);
  }
  out.pidfd_ = pidfd;
  out.pid_ = pid;
  out.access_ = kProcessAllAccess;
  out.child_ = std::move(state);
  return kErrorSuccess;
}

ErrorCode startProcess(std::string_view commandLine, const StartOptions& options, Process& out) {
  return startProcess(splitCommandLine(commandLine), options, out);
}

ErrorCode openProcess(ProcessId id, std::uint32_t access, bool inheritable, Process& out) {
  out.close();
  // For kill() zero and negative ids mean process groups, so they are refused here.
  if (id <= 0) {
    return fail(kErrorInvalidParameter);
  }
  int pidfd = pidfd_open(id, 0);
  if (pidfd < 0) {
    if (errno == ESRCH) {
      return fail(kErrorInvalidParameter);
    }
    if (pidfdsSupported(errno)) {
      return fail(errorFromErrno(errno));
    }
    if (::kill(id, 0) != 0 && errno == ESRCH) {
      return fail(kErrorInvalidParameter);
    }
  }
  // Filled in before the probe, so that out.close() also releases the pidfd when access is
  // refused.
  out.pidfd_ = pidfd;
  out.pid_ = id;
  out.access_ = access;
  out.child_ = ChildTable::instance().find(id);
  if ((access & kProcessTerminate) != 0) {
    // Refuse at once what terminate() would be refused later.
    const int probe = pidfd >= 0 ? pidfd_send_signal(pidfd, 0, nullptr, 0) : ::kill(id, 0);
    if (probe != 0 && errno == EPERM) {
      out.close();
      return fail(kErrorAccessDenied);
    }
  }
  // Without a pidfd there is no descriptor to pass on, so `inheritable` has no effect then.
  if (pidfd >= 0 && inheritable) {
    out.setInheritable(true);
  }
  return kErrorSuccess;
}

}  // namespace kvn::system
