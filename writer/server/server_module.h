#pragma once
// ServerModule: the writer's process-wide server state: the lock count (objects alive plus
// explicit class-object locks), the shutdown event signalled each time the count falls to 0, the
// activity flag, and the monitor thread that ends an idle server.
//
// Monitor: waits without limit for the shutdown event; then clears `activity` and waits the idle
// time-out (5 s) on the event, again and again while the event keeps being signalled; when a wait
// runs out with `activity` clear and the count at 0 it asks the main thread to quit (postQuit)
// and ends; otherwise it goes back to waiting without limit. A server that never had an object
// never signals the event and so runs until it is terminated.
//
// The monitor waits through a MonitorClock, so tests can drive it with a clock of their own.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "writer/server/auto_reset_event.h"

namespace kvn::writer {

class MonitorClock {
 public:
  virtual ~MonitorClock() = default;
  // Waits on the event for the timeout; true when it was signalled.
  virtual bool waitFor(AutoResetEvent& event, std::chrono::milliseconds timeout) = 0;
  // The clock of the real server.
  static MonitorClock& system();
};

class ServerModule {
 public:
  static constexpr std::chrono::milliseconds kIdleTimeout{5000};
  static constexpr std::chrono::milliseconds kExitPause{1000};

  explicit ServerModule(std::function<void()> postQuit,
                        MonitorClock& clock = MonitorClock::system());
  ~ServerModule();
  ServerModule(const ServerModule&) = delete;
  ServerModule& operator=(const ServerModule&) = delete;

  // Starts the monitor thread (once).
  void startMonitor();

  // Taking a lock signals nothing; a release that brings the count to 0 sets `activity` and
  // signals the shutdown event. Both return the new count.
  long lock();
  long unlock();
  long lockCount() const { return lockCount_.load(); }

 private:
  void monitor();

  std::function<void()> postQuit_;
  MonitorClock& clock_;
  AutoResetEvent shutdownEvent_;
  std::atomic<long> lockCount_{0};
  std::atomic<bool> activity_{false};
  std::atomic<bool> stopping_{false};
  std::thread monitor_;
};

}  // namespace kvn::writer
