#include "tests/support/test_environment.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace kvn::test {

namespace {

constexpr const char* kFolderPrefix = "kvn-testproc-";

// The start time the kernel records for a running process (clock ticks after boot); nothing
// when there is no such process. The command name may hold blanks and parentheses, so the
// fields are read after the last ')'.
std::optional<unsigned long long> processStartTime(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) {
    return std::nullopt;
  }
  const auto close = line.rfind(')');
  if (close == std::string::npos) {
    return std::nullopt;
  }
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) {
      try {
        return std::stoull(field);
      } catch (...) {
        return std::nullopt;
      }
    }
  }
  return std::nullopt;
}

// Reads "<pid>-<start>" after the prefix; false for any other name.
bool parseFolderName(const std::string& name, long& pid, unsigned long long& start) {
  const std::string prefix = kFolderPrefix;
  if (name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  int used = 0;
  return std::sscanf(name.c_str() + prefix.size(), "%ld-%llu%n", &pid, &start, &used) == 2 &&
         name.size() == prefix.size() + static_cast<size_t>(used) && pid > 0;
}

// Removes the folders of test processes that have ended without removing their own (a crash,
// a time-out, a kill), and a folder left by an earlier process with this process's id.
void sweepEndedProcessFolders(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(base, ec)) {
    long pid = 0;
    unsigned long long start = 0;
    if (!parseFolderName(item.path().filename().string(), pid, start)) {
      continue;
    }
    struct stat info {};
    if (lstat(item.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid()) {
      continue;
    }
    const auto running = processStartTime(pid);
    if (running && *running == start && pid != static_cast<long>(getpid())) {
      continue;  // a test process still at work
    }
    std::error_code ignored;
    std::filesystem::remove_all(item.path(), ignored);
  }
}

std::filesystem::path& ownFolder() {
  static std::filesystem::path folder;
  return folder;
}

void removeOwnFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(ownFolder(), ignored);
}

#ifdef KORVANE_SANITIZER_LOG_DIR
// Sanitizer options of the test processes and, through the environment, of every program they
// start: reports go to one log folder of the build (a report of a child is seen there even when
// the child's own output is not), and any report ends the process.
constexpr const char* kAsanOptions = "log_path=" KORVANE_SANITIZER_LOG_DIR
                                     "/report:detect_leaks=1:allocator_may_return_null=1:"
                                     "check_initialization_order=1";
// A leak that is suppressed is no report: LeakSanitizer says nothing of it.
constexpr const char* kLsanOptions =
    "suppressions=" KORVANE_SANITIZER_SUPPRESSIONS ":print_suppressions=0";
constexpr const char* kUbsanOptions =
    "log_path=" KORVANE_SANITIZER_LOG_DIR "/report:print_stacktrace=1:halt_on_error=1";

void passSanitizerOptionsOn() {
  setenv("ASAN_OPTIONS", kAsanOptions, 1);
  setenv("LSAN_OPTIONS", kLsanOptions, 1);
  setenv("UBSAN_OPTIONS", kUbsanOptions, 1);
}
#else
void passSanitizerOptionsOn() {}
#endif

}  // namespace

#ifdef KORVANE_SANITIZER_LOG_DIR
// The sanitizers' run-time asks for these before main runs.
extern "C" const char* __asan_default_options() {
  return kAsanOptions;
}
extern "C" const char* __lsan_default_options() {
  return kLsanOptions;
}
extern "C" const char* __ubsan_default_options() {
  return kUbsanOptions;
}
#endif

void isolateProcessEnvironment() {
  passSanitizerOptionsOn();
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  sweepEndedProcessFolders(base);
  const long pid = static_cast<long>(getpid());
  const auto dir = base / (kFolderPrefix + std::to_string(pid) + "-" +
                           std::to_string(processStartTime(pid).value_or(0)));
  std::filesystem::create_directories(dir);
  chmod(dir.c_str(), 0700);
  ownFolder() = dir;
  std::atexit(removeOwnFolder);

  // Whatever the shell running the tests names (the programs' own store, runtime folder and
  // desktop folders among them), tests only ever see folders of their own.
  const auto folder = [&dir](const char* name) {
    const auto path = dir / name;
    std::filesystem::create_directories(path);
    return path;
  };
  setenv("KORVANE_REGISTRY", (dir / "registry.sqlite").c_str(), 1);
  setenv("KORVANE_RUNTIME_DIR", folder("runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder("config").c_str(), 1);
  setenv("XDG_DATA_HOME", folder("data").c_str(), 1);
  const auto sessionRuntime = folder("xdg-runtime");
  chmod(sessionRuntime.c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", sessionRuntime.c_str(), 1);
  // Temporary folders of the tests and of the programs they start go inside, so they are
  // removed with it.
  setenv("TMPDIR", folder("tmp").c_str(), 1);
}

std::filesystem::path programFolder() {
  return KORVANE_BIN_DIR;
}
std::filesystem::path sourceFolder() {
  return KORVANE_SOURCE_DIR;
}

}  // namespace kvn::test
