#include "writer/server/server_module.h"

namespace kvn::writer {

namespace {
class SystemClock : public MonitorClock {
 public:
  bool waitFor(AutoResetEvent& event, std::chrono::milliseconds timeout) override {
    return event.waitFor(timeout);
  }
};
}  // namespace

MonitorClock& MonitorClock::system() {
  static SystemClock clock;
  return clock;
}

ServerModule::ServerModule(std::function<void()> postQuit, MonitorClock& clock)
    : postQuit_(std::move(postQuit)), clock_(clock) {}

ServerModule::~ServerModule() {
  if (monitor_.joinable()) {
    stopping_ = true;
    shutdownEvent_.signal();
    monitor_.join();
  }
}

void ServerModule::startMonitor() {
  if (!monitor_.joinable())
    monitor_ = std::thread([this] { monitor(); });
}

long ServerModule::lock() {
  return ++lockCount_;
}

long ServerModule::unlock() {
  const long count = --lockCount_;
  if (count == 0) {
    activity_ = true;
    shutdownEvent_.signal();
  }
  return count;
}

void ServerModule::monitor() {
  for (;;) {
    shutdownEvent_.wait();
    if (stopping_)
      return;
    bool signalled = false;
    do {
      activity_ = false;
      signalled = clock_.waitFor(shutdownEvent_, kIdleTimeout);
      if (stopping_)
        return;
    } while (signalled);
    if (!activity_ && lockCount_ == 0) {
      if (postQuit_)
        postQuit_();
      return;
    }
  }
}

}  // namespace kvn::writer
