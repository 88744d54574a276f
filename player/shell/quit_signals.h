#pragma once
// QuitSignals: SIGTERM (sent at the end of a desktop session) and SIGINT reach the player as its
// quit key. The handler only notes the signal; a thread of its own then sends key 232 to the
// control window through the window layer, exactly as a second start's hand-over does, so the
// player saves its playlist and settings and unloads its windows as it always does, also in
// the middle of an editing job. A signal that comes before the control window is known waits
// for it; one that comes when there is none (a start that loads no window) ends the process
// with the signal's default action once the object goes. A second signal while the first is
// handled ends the process at once. One object per process, made before any window; the
// handlers are installed for its lifetime.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/windows/window_id.h"

namespace kvn::player {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The window that a quit signal goes to, once it is loaded.
  void setControlWindow(windows::WindowId controlWindow);

 private:
  void forward();

  int pipe_[2] = {-1, -1};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<windows::WindowId> controlWindow_;
  bool stopping_ = false;
  int unsent_ = 0;  // a signal that found no window to go to
};

}  // namespace kvn::player
