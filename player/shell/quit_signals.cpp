#include "player/shell/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/windows/window_directory.h"
#include "player/shell/main_app.h"

namespace kvn::player {
namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT};
constexpr char kStop = 0;  // the destructor's word to the thread

// The write end of the object's pipe, for the handler (process-wide: signals are).
std::atomic<int> signalPipe{-1};
std::atomic<bool> signalTaken{false};

void onQuitSignal(int signal) {
  const int saved = errno;
  if (signalTaken.exchange(true)) {
    // The first one is being handled: this one ends the process as the signal would.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  } else {
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe.load(), &number, 1);
  }
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals() {
  if (::pipe2(pipe_, O_CLOEXEC) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  signalTaken = false;
  signalPipe = pipe_[1];
  thread_ = std::thread([this] { forward(); });
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kQuitSignals) {
    ::sigaction(signal, &action, nullptr);
  }
}

QuitSignals::~QuitSignals() {
  if (pipe_[1] < 0) {
    return;
  }
  for (int signal : kQuitSignals) {
    ::signal(signal, SIG_DFL);
  }
  signalPipe = -1;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &kStop, 1);
  thread_.join();
  ::close(pipe_[0]);
  ::close(pipe_[1]);
  if (unsent_ != 0) {
    ::raise(unsent_);  // nothing took it: the default action ends the process
  }
}

void QuitSignals::setControlWindow(windows::WindowId controlWindow) {
  {
    std::lock_guard lock(mutex_);
    controlWindow_ = controlWindow;
  }
  changed_.notify_all();
}

void QuitSignals::forward() {
  for (;;) {
    char number = kStop;
    const ssize_t got = ::read(pipe_[0], &number, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got != 1 || number == kStop) {
      return;
    }
    windows::WindowId target;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return controlWindow_ || stopping_; });
      if (!controlWindow_) {
        unsent_ = number;
        return;
      }
      target = *controlWindow_;
    }
    // Waits until the control window has saved and unloaded (or the send gives up).
    windows::sendMessage(target, kWmKeyUp, kQuitKey, 0);
  }
}

}  // namespace kvn::player
