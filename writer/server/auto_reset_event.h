#pragma once
// AutoResetEvent: an event that lets one wait through each time it is signalled and then resets
// itself; a signal with nobody waiting stays set until the next wait takes it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kvn::writer {

class AutoResetEvent {
 public:
  void signal();
  void wait();
  // True when signalled within the timeout.
  bool waitFor(std::chrono::milliseconds timeout);
  // Waits until signalled (true) or until `expired` holds (false); `expired` is checked again
  // on every nudge().
  bool waitUntil(const std::function<bool()>& expired);
  void nudge();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace kvn::writer
