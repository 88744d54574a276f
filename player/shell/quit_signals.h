#pragma once
// QuitSignals: SIGTERM (sent at the end of a desktop session) and SIGINT reach the player as its
// quit key. The handler only notes the signal; a thread of its own then sends key 232 to the
// control window through the window layer, exactly as a second start's hand-over does, so the
// player saves its playlist and settings and unloads its windows as it always does, also in
// the middle of an editing job. A second signal while the first is handled ends the process
// at once, with the signal's default action. One object per process; the handlers are
// installed for its lifetime.
#include <thread>

#include "platform/windows/window_id.h"

namespace kvn::player {

class QuitSignals {
 public:
  explicit QuitSignals(windows::WindowId controlWindow);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void forward();

  windows::WindowId controlWindow_;
  int pipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace kvn::player
