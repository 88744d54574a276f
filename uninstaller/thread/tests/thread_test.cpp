// The worker-thread wrapper and the exception family: suspended start, one start only, bodies
// that fail quietly, the out-of-memory handler and the entry point's report texts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/system/error_codes.h"
#include "uninstaller/thread/app_exception.h"
#include "uninstaller/thread/thread.h"

namespace kvn::uninstaller {
namespace {

// AddressSanitizer's allocator ends the process on a failed allocation without calling the new
// handler; there the test calls the handler itself.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVN_ALLOCATOR_CALLS_NEW_HANDLER 0
#endif
#endif
#ifndef KVN_ALLOCATOR_CALLS_NEW_HANDLER
#define KVN_ALLOCATOR_CALLS_NEW_HANDLER 1
#endif

using namespace std::chrono_literals;
constexpr auto kGenerous = 30s;

// A subclass whose members are set after the base is built: the body must see them.
class CountingThread : public thread::Thread {
 public:
  explicit CountingThread(int value) : value_(value) {}
  std::atomic<int> seen{-1};
  std::atomic<int> runs{0};

 protected:
  void run() override {
    seen = value_;
    ++runs;
  }

 private:
  int value_;
};

TEST(UninstallerThreadTest, BodyRunsOnlyAfterStartAndSeesTheWholeObject) {
  CountingThread worker(42);
  EXPECT_FALSE(worker.WaitForEnd(50ms));  // suspended: not ended, body not run
  EXPECT_EQ(worker.runs.load(), 0);
  worker.Start();
  ASSERT_TRUE(worker.WaitForEnd(kGenerous));
  EXPECT_EQ(worker.seen.load(), 42);
  EXPECT_EQ(worker.runs.load(), 1);
}

TEST(UninstallerThreadTest, SecondStartRaisesAndLeavesTheThreadAlone) {
  CountingThread worker(7);
  worker.Start();
  try {
    worker.Start();
    FAIL() << "a second Start must raise";
  } catch (const thread::Thread::Error& e) {
    EXPECT_STREQ(e.classText, "class Thread");
    EXPECT_STREQ(e.message, "Thread can be started only once.");
  }
  ASSERT_TRUE(worker.WaitForEnd(kGenerous));
  EXPECT_EQ(worker.runs.load(), 1);
}

class RunnableBody : public thread::Runnable {
 public:
  std::atomic<bool> ran{false};
  void run() override { ran = true; }
};

TEST(UninstallerThreadTest, BaseRunCallsTheRunnable) {
  RunnableBody body;
  thread::Thread worker(&body);
  worker.Start();
  ASSERT_TRUE(worker.WaitForEnd(kGenerous));
  EXPECT_TRUE(body.ran.load());
}

// Bodies that raise every kind of exception end their thread quietly (the process survives
// and the thread is seen to end).
class RaisingThread : public thread::Thread {
 public:
  explicit RaisingThread(int which) : which_(which) {}

 protected:
  void run() override {
    switch (which_) {
      case 0:
        throw WinException(5, "Couldn't check Windows version");
      case 1:
        throw FileException("Setup.log", 2);
      case 2:
        throw thread::Thread::Error("Thread can not be started.");
      case 3:
        throw std::runtime_error("runtime");
      default:
        throw 17;
    }
  }

 private:
  int which_;
};

TEST(UninstallerThreadTest, AnythingRaisedByTheBodyEndsTheThreadQuietly) {
  for (int which = 0; which < 5; ++which) {
    RaisingThread worker(which);
    worker.Start();
    EXPECT_TRUE(worker.WaitForEnd(kGenerous)) << which;
  }
}

TEST(UninstallerThreadTest, UnstartedThreadIsReleasedWithoutRunningItsBody) {
  RunnableBody body;
  { thread::Thread worker(&body); }
  std::this_thread::sleep_for(20ms);  // give a wrongly released body the chance to run
  EXPECT_FALSE(body.ran.load());
}

// The text the entry point shows for each kind of escaped exception.
TEST(UninstallerExceptionTest, TextsByKind) {
  struct Case {
    std::function<void()> raise;
    bool show;
    std::string text;
  };
  const Case cases[] = {
      {[] { throw WinException(1410, "RegisterClassEx"); }, true, "RegisterClassEx, Error 1410"},
      {[] { throw WinException(-1, "Couldn't initialize COM"); }, true,
       "Couldn't initialize COM, Error -1"},
      {[] { throw ModelException(1); }, true, "Model Exception"},
      {[] { throw FileException("setup.log", 2); }, false, ""},
      {[] { throw thread::Thread::Error("Can't create thread."); }, true, "Unknown"},
      {[] { throw std::runtime_error("x"); }, true, "Unknown"},
  };
  for (const auto& c : cases) {
    ExceptionReport report;
    try {
      c.raise();
    } catch (...) {
      report = DescribeCurrentException();
    }
    EXPECT_EQ(report.show, c.show) << c.text;
    EXPECT_EQ(report.text, c.text);
  }
}

TEST(UninstallerExceptionTest, KindsAreTheFixedNumbers) {
  EXPECT_EQ(static_cast<int>(WinException(0, "").kind), 0);
  EXPECT_EQ(static_cast<int>(FileException("", 2).kind), 1);
  EXPECT_EQ(static_cast<int>(ModelException(1).kind), 3);
  EXPECT_TRUE(ModelException(1).text.empty());
}

TEST(UninstallerExceptionTest, FailedAllocationRaisesWinExceptionOutOfMemory) {
  const std::new_handler previous = std::get_new_handler();
  InstallOutOfMemoryHandler();
  kvn::system::setLastError(8);
  std::string text;
  try {
#if KVN_ALLOCATOR_CALLS_NEW_HANDLER
    void* volatile huge = ::operator new (std::size_t{1} << 62);
    ::operator delete(huge);
    ADD_FAILURE() << "an allocation of 4 EiB succeeded";
#else
    std::get_new_handler()();  // as the allocator would on a failed allocation
#endif
  } catch (const WinException& e) {
    EXPECT_STREQ(e.message, "Out of memory");
    EXPECT_EQ(e.code, 8);
    try {
      throw e;
    } catch (...) {
      text = DescribeCurrentException().text;
    }
  }
  std::set_new_handler(previous);
  EXPECT_EQ(text, "Out of memory, Error 8");
}

}  // namespace
}  // namespace kvn::uninstaller
