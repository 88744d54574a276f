#include "writer/server/auto_reset_event.h"

namespace kvn::writer {

void AutoResetEvent::signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  changed_.notify_all();
}

void AutoResetEvent::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

bool AutoResetEvent::waitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

bool AutoResetEvent::waitUntil(const std::function<bool()>& expired) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return signalled_ || expired(); });
  if (!signalled_)
    return false;
  signalled_ = false;
  return true;
}

void AutoResetEvent::nudge() {
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

}  // namespace kvn::writer
