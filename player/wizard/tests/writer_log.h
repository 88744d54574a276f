#pragma once
// Helpers of the tests that run the real writer program: where the build puts it, registering
// it in the test's registry store, the writer processes this process started, what its test
// mode logged (STRANDMILL_CALL_LOG), and waiting for a writer process to be gone.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/system/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player::test {

// The strandmill program of this build.
inline std::filesystem::path writerProgram() {
  return kvn::test::programFolder() / "strandmill";
}

// Runs the writer's self-registration ("/RegServer") into this test's registry store.
inline ::testing::AssertionResult writerRegistered() {
  const std::filesystem::path program = writerProgram();
  if (!std::filesystem::exists(program)) {
    return ::testing::AssertionFailure() << "the build puts strandmill in the program folder";
  }
  system::Process reg;
  if (system::startProcess(std::vector<std::string>{program.string(), "/RegServer"},
                           system::StartOptions{}, reg) != 0u) {
    return ::testing::AssertionFailure() << "strandmill /RegServer did not start";
  }
  if (reg.wait(std::chrono::seconds(60)) != 0u) {
    return ::testing::AssertionFailure() << "strandmill /RegServer did not end";
  }
  if (reg.exitCode() != 0) {
    return ::testing::AssertionFailure()
           << "strandmill /RegServer exited with " << reg.exitCode().value_or(-1);
  }
  return ::testing::AssertionSuccess();
}

// The writer processes this process started that still run, found by their program file.
inline std::vector<int> writersRunning() {
  namespace fs = std::filesystem;
  const fs::path program = writerProgram();
  std::vector<int> result;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    std::error_code ec;
    if (name.find_first_not_of("0123456789") != std::string::npos ||
        fs::read_symlink(entry.path() / "exe", ec) != program) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));  // state ppid ...
    char state = 0;
    int ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid() && state != 'Z') {
      result.push_back(std::stoi(name));
    }
  }
  return result;
}

// Ends the writer processes a test left running, so none outlives it.
inline void killWritersRunning() {
  for (int pid : writersRunning()) {
    kill(pid, SIGKILL);
  }
}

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
