// Processes: start, wait, exit codes, open by id, terminate, reaping and handle inheritance.
#include "platform/system/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "platform/system/tests/probe_support.h"
#include "tests/support/temp_dir.h"

namespace kvn::system {
namespace {

using std::chrono::seconds;
using test::argvProbePath;
using test::probeOptions;

constexpr auto kLimit = seconds(60);  // only against hangs

// Starts the probe in sleep mode and waits until it runs.
Process startSleeper(const kvn::test::TempDir& folder) {
  const auto ready = folder / ("ready-" + std::to_string(::rand()));
  Process child;
  EXPECT_EQ(
      startProcess(std::vector<std::string>{argvProbePath()}, probeOptions("sleep", ready), child),
      kErrorSuccess);
  EXPECT_TRUE(test::waitForFile(ready));
  return child;
}

std::vector<int> numbersIn(const std::string& text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  for (int n; in >> n;) {
    numbers.push_back(n);
  }
  return numbers;
}

TEST(Process, ReportsTheExitCodeAfterWaiting) {
  kvn::test::TempDir folder;
  for (int code : {0, 7, 255}) {
    Process child;
    ASSERT_EQ(startProcess(std::vector<std::string>{argvProbePath()},
                           probeOptions("exit:" + std::to_string(code), folder / "x"), child),
              kErrorSuccess);
    EXPECT_GT(child.id(), 0);
    ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
    EXPECT_TRUE(child.hasEnded());
    EXPECT_EQ(child.exitCode(), code);
    EXPECT_TRUE(test::processIsGone(child.id()));
  }
}

TEST(Process, WaitTimesOutOnARunningChild) {
  kvn::test::TempDir folder;
  Process child = startSleeper(folder);
  EXPECT_EQ(child.wait(std::chrono::milliseconds(20)), kErrorWaitTimeout);
  EXPECT_FALSE(child.hasEnded());
  EXPECT_EQ(child.exitCode(), std::nullopt);
  EXPECT_EQ(child.terminate(0), kErrorSuccess);
  EXPECT_EQ(child.wait(kLimit), kErrorSuccess);
}

TEST(Process, TerminateByIdEndsTheChildAndLeavesNoZombie) {
  kvn::test::TempDir folder;
  Process child = startSleeper(folder);
  const ProcessId id = child.id();
  EXPECT_EQ(test::processState(id) == 'Z', false);

  Process byId;
  ASSERT_EQ(openProcess(id, kProcessTerminate, true, byId), kErrorSuccess);
  EXPECT_EQ(byId.id(), id);
  EXPECT_EQ(byId.terminate(0), kErrorSuccess);
  byId.close();

  ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(child.exitCode(), 0);  // the code given to terminate
  EXPECT_TRUE(test::processIsGone(id)) << "state " << test::processState(id);
}

TEST(Process, ChildWhoseHandleIsClosedIsStillReapedAfterTerminate) {
  kvn::test::TempDir folder;
  ProcessId id = 0;
  {
    Process child = startSleeper(folder);
    id = child.id();
  }  // the start handle is gone; the child runs on
  ASSERT_NE(test::processState(id), 0);
  Process byId;
  ASSERT_EQ(openProcess(id, kProcessTerminate | kProcessSynchronize, false, byId), kErrorSuccess);
  EXPECT_EQ(byId.terminate(3), kErrorSuccess);
  ASSERT_EQ(byId.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(byId.exitCode(), 3);  // one of our own children: its status is known
  EXPECT_TRUE(test::processIsGone(id)) << "state " << test::processState(id);
}

TEST(Process, HandleStaysOnItsProcessAfterItEnds) {
  kvn::test::TempDir folder;
  Process child = startSleeper(folder);
  Process byId;
  ASSERT_EQ(openProcess(child.id(), kProcessAllAccess, false, byId), kErrorSuccess);
  ASSERT_EQ(child.terminate(9), kErrorSuccess);
  ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
  ASSERT_TRUE(test::processIsGone(child.id()));
  // The id may now belong to someone else; the handle still names the ended process.
  EXPECT_EQ(byId.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(byId.terminate(0), kErrorAccessDenied);
  EXPECT_EQ(child.terminate(0), kErrorAccessDenied);
  EXPECT_EQ(child.exitCode(), 9);
}

TEST(Process, AccessRightsAndBadIds) {
  kvn::test::TempDir folder;
  Process child = startSleeper(folder);
  Process waitOnly;
  ASSERT_EQ(openProcess(child.id(), kProcessSynchronize, false, waitOnly), kErrorSuccess);
  EXPECT_EQ(waitOnly.terminate(0), kErrorAccessDenied);
  EXPECT_EQ(lastError(), kErrorAccessDenied);
  Process terminateOnly;
  ASSERT_EQ(openProcess(child.id(), kProcessTerminate, false, terminateOnly), kErrorSuccess);
  EXPECT_EQ(terminateOnly.wait(std::chrono::milliseconds(0)), kErrorAccessDenied);
  EXPECT_EQ(terminateOnly.terminate(0), kErrorSuccess);
  EXPECT_EQ(waitOnly.wait(kLimit), kErrorSuccess);

  Process none;
  EXPECT_EQ(openProcess(0x3FFFFFFF, kProcessTerminate, false, none), kErrorInvalidParameter);
  EXPECT_EQ(openProcess(0, kProcessTerminate, false, none), kErrorInvalidParameter);
  EXPECT_FALSE(none.isOpen());
  EXPECT_EQ(none.wait(kLimit), kErrorInvalidHandle);
  EXPECT_EQ(none.terminate(0), kErrorInvalidHandle);
}

TEST(Process, StartFailuresGiveWin32Codes) {
  kvn::test::TempDir folder;
  const auto script = folder / "no-format";
  kvn::test::writeFile(script, "not a program\n");
  ::chmod(script.c_str(), 0755);
  const auto plain = folder / "not-executable";
  kvn::test::writeFile(plain, "#!/bin/sh\n");
  ::chmod(plain.c_str(), 0644);
  struct Case {
    std::vector<std::string> arguments;
    ErrorCode expected;
  };
  const std::vector<Case> cases = {
      {{}, kErrorInvalidParameter},
      {{""}, kErrorFileNotFound},
      {{"no-such-program-kvn"}, kErrorFileNotFound},
      {{(folder / "missing").string()}, kErrorFileNotFound},
      {{(folder / "no-folder" / "missing").string()}, kErrorPathNotFound},
      {{script.string()}, kErrorBadExeFormat},
      {{plain.string()}, kErrorAccessDenied},
  };
  for (const auto& row : cases) {
    Process child;
    EXPECT_EQ(startProcess(row.arguments, StartOptions{}, child), row.expected)
        << (row.arguments.empty() ? "(none)" : row.arguments[0]);
    EXPECT_FALSE(child.isOpen());
  }
}

TEST(Process, FindsProgramsBesideItselfAlsoWithAnExeEnding) {
  kvn::test::TempDir folder;
  const auto out = folder / "argv.bin";
  // The probe lies in the test program's own folder: found by name, also as "argv_probe.exe".
  for (const char* line : {"argv_probe one", "argv_probe.exe one", "ARGV_PROBE.EXE one"}) {
    std::filesystem::remove(out);
    Process child;
    const ErrorCode started = startProcess(line, probeOptions("argv", out), child);
    if (std::string(line).rfind("ARGV", 0) == 0) {
      EXPECT_EQ(started, kErrorFileNotFound) << "file names keep their case";
      continue;
    }
    ASSERT_EQ(started, kErrorSuccess) << line;
    ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
    EXPECT_EQ(test::splitNulls(kvn::test::readFile(out)), std::vector<std::string>{"one"});
  }
}

TEST(Process, RunsInTheGivenWorkingFolder) {
  kvn::test::TempDir folder;
  kvn::test::TempDir work;
  auto options = probeOptions("cwd", folder / "cwd.txt");
  options.workingFolder = work.path();
  Process child;
  ASSERT_EQ(startProcess(std::vector<std::string>{argvProbePath()}, options, child), kErrorSuccess);
  ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(std::filesystem::path(kvn::test::readFile(folder / "cwd.txt")),
            std::filesystem::canonical(work.path()));
  options.workingFolder = work / "missing";
  EXPECT_EQ(startProcess(std::vector<std::string>{argvProbePath()}, options, child),
            kErrorDirectory);
}

TEST(Process, InheritableHandlesPassOnlyWhenAsked) {
  kvn::test::TempDir folder;
  // An inheritable handle on our own process, as a parent hands to a child that waits for it.
  Process self;
  ASSERT_EQ(openProcess(currentProcessId(), kProcessSynchronize, true, self), kErrorSuccess);
  const int closeOnExec = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(closeOnExec, 0);
  for (bool inherit : {false, true}) {
    const auto out = folder / (inherit ? "with.txt" : "without.txt");
    auto options = probeOptions("fds", out);
    options.inheritHandles = inherit;
    Process child;
    ASSERT_EQ(startProcess(std::vector<std::string>{argvProbePath()}, options, child),
              kErrorSuccess);
    ASSERT_EQ(child.wait(kLimit), kErrorSuccess);
    const auto fds = numbersIn(kvn::test::readFile(out));
    const bool hasSelf = std::find(fds.begin(), fds.end(), self.handleNumber()) != fds.end();
    EXPECT_EQ(hasSelf, inherit);
    EXPECT_EQ(std::find(fds.begin(), fds.end(), closeOnExec), fds.end());
  }
  ::close(closeOnExec);
  ASSERT_EQ(self.setInheritable(false), kErrorSuccess);
  EXPECT_EQ(self.wait(std::chrono::milliseconds(0)), kErrorWaitTimeout);
}

TEST(Process, AdoptedHandleNumberWaitsAndTerminates) {
  kvn::test::TempDir folder;
  Process child = startSleeper(folder);
  Process byId;
  ASSERT_EQ(openProcess(child.id(), kProcessSynchronize, true, byId), kErrorSuccess);
  // What a child does with the number it got on its command line.
  const int number = ::dup(byId.handleNumber());
  Process adopted;
  ASSERT_EQ(Process::adoptHandle(number, adopted), kErrorSuccess);
  EXPECT_EQ(adopted.id(), child.id());
  EXPECT_EQ(adopted.wait(std::chrono::milliseconds(0)), kErrorWaitTimeout);
  EXPECT_EQ(adopted.terminate(0), kErrorSuccess);
  EXPECT_EQ(adopted.wait(kLimit), kErrorSuccess);

  const int notAProcess = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  Process bad;
  EXPECT_EQ(Process::adoptHandle(notAProcess, bad), kErrorInvalidHandle);
  EXPECT_EQ(Process::adoptHandle(-1, bad), kErrorInvalidHandle);
  ::close(notAProcess);
}

TEST(Process, ChildWaitsOnAnInheritedHandleOfAnotherProcess) {
  kvn::test::TempDir folder;
  Process watched = startSleeper(folder);
  Process handle;
  ASSERT_EQ(openProcess(watched.id(), kProcessSynchronize, true, handle), kErrorSuccess);
  // The waiter is not the watched process's parent: it waits on the handle it inherited.
  const auto out = folder / "waiter.txt";
  auto options = probeOptions("waitfor:" + std::to_string(handle.handleNumber()), out);
  options.inheritHandles = true;
  Process waiter;
  ASSERT_EQ(startProcess(std::vector<std::string>{argvProbePath()}, options, waiter),
            kErrorSuccess);
  EXPECT_EQ(waiter.wait(std::chrono::milliseconds(50)), kErrorWaitTimeout);
  EXPECT_FALSE(std::filesystem::exists(out));
  ASSERT_EQ(watched.terminate(0), kErrorSuccess);
  ASSERT_EQ(waiter.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(waiter.exitCode(), 0);
  EXPECT_EQ(kvn::test::readFile(out), "ended");
}

TEST(Process, MovedHandleKeepsTheProcess) {
  kvn::test::TempDir folder;
  Process first = startSleeper(folder);
  const ProcessId id = first.id();
  Process second = std::move(first);
  EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(second.id(), id);
  EXPECT_EQ(second.terminate(0), kErrorSuccess);
  EXPECT_EQ(second.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(currentProcessId(), static_cast<ProcessId>(::getpid()));
}

}  // namespace
}  // namespace kvn::system
