// The lock count and the idle monitor, driven by a clock of the test's own.
#include "writer/server/server_module.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace kvn::writer {
namespace {

using std::chrono::milliseconds;

// A clock that moves only when the test says so. Waits end when the event is signalled or the
// test has moved the clock to the wait's deadline.
class ManualClock : public MonitorClock {
 public:
  bool waitFor(AutoResetEvent& event, milliseconds timeout) override {
    int64_t deadline = 0;
    {
      std::lock_guard lock(mutex_);
      deadline = now_ + timeout.count();
      deadline_ = deadline;
      event_ = &event;
    }
    changed_.notify_all();
    const bool signalled = event.waitUntil([this, deadline] {
      std::lock_guard lock(mutex_);
      return now_ >= deadline;
    });
    {
      std::lock_guard lock(mutex_);
      deadline_.reset();
    }
    changed_.notify_all();
    return signalled;
  }

  // Waits (bounded, so a fault cannot hang the test) until the monitor waits for `deadline`.
  bool awaitWaitUntil(int64_t deadline) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return deadline_ == deadline; });
  }

  void advanceTo(int64_t now) {
    AutoResetEvent* event = nullptr;
    {
      std::lock_guard lock(mutex_);
      now_ = now;
      event = event_;
    }
    if (event)
      event->nudge();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int64_t now_ = 0;
  std::optional<int64_t> deadline_;
  AutoResetEvent* event_ = nullptr;
};

class ServerModuleTest : public testing::Test {
 protected:
  ServerModuleTest()
      : module_(
            [this] {
              std::lock_guard lock(mutex_);
              ++quits_;
              quitChanged_.notify_all();
            },
            clock_) {
    module_.startMonitor();
  }

  int quits() {
    std::lock_guard lock(mutex_);
    return quits_;
  }
  bool awaitQuit() {
    std::unique_lock lock(mutex_);
    return quitChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return quits_ > 0; });
  }

  ManualClock clock_;
  std::mutex mutex_;
  std::condition_variable quitChanged_;
  int quits_ = 0;
  ServerModule module_;
};

TEST_F(ServerModuleTest, CountsLocks) {
  EXPECT_EQ(module_.lock(), 1);
  EXPECT_EQ(module_.lock(), 2);
  EXPECT_EQ(module_.unlock(), 1);
  EXPECT_EQ(module_.lockCount(), 1);
}

TEST_F(ServerModuleTest, QuitsWhenTheIdleWaitRunsOutAfterTheLastRelease) {
  module_.lock();
  module_.unlock();
  ASSERT_TRUE(clock_.awaitWaitUntil(5000));
  clock_.advanceTo(4999);
  ASSERT_TRUE(clock_.awaitWaitUntil(5000));
  EXPECT_EQ(quits(), 0);
  clock_.advanceTo(5000);
  EXPECT_TRUE(awaitQuit());
  EXPECT_EQ(quits(), 1);
}

TEST_F(ServerModuleTest, NewObjectAndReleaseDuringTheIdleWaitStartTheWaitAgain) {
  module_.lock();
  module_.unlock();
  ASSERT_TRUE(clock_.awaitWaitUntil(5000));
  clock_.advanceTo(3000);
  module_.lock();  // a new object 3 s after the release
  module_.unlock();
  ASSERT_TRUE(clock_.awaitWaitUntil(8000)) << "the idle wait starts again at the second release";
  clock_.advanceTo(6000);
  ASSERT_TRUE(clock_.awaitWaitUntil(8000));
  EXPECT_EQ(quits(), 0);
  clock_.advanceTo(8000);
  EXPECT_TRUE(awaitQuit());
}

TEST_F(ServerModuleTest, ObjectStillAliveWhenTheWaitRunsOutKeepsTheServer) {
  module_.lock();
  module_.unlock();
  ASSERT_TRUE(clock_.awaitWaitUntil(5000));
  clock_.advanceTo(1000);
  module_.lock();
  clock_.advanceTo(5000);  // the wait runs out while an object lives: back to waiting
  module_.unlock();
  ASSERT_TRUE(clock_.awaitWaitUntil(10000));
  EXPECT_EQ(quits(), 0);
  clock_.advanceTo(10000);
  EXPECT_TRUE(awaitQuit());
}

}  // namespace
}  // namespace kvn::writer
