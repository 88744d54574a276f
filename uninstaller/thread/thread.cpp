#include "uninstaller/thread/thread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace kvn::uninstaller::thread {

// State shared by the object and its system thread; it outlives whichever ends last.
struct Thread::Control {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;  // Start() was called, or the object went away unstarted
  bool runBody = false;   // released by Start(): run the body
  bool ended = false;     // the body has returned (or was skipped)
};

Thread::Thread(Runnable* runnable) : runnable_(runnable), control_(std::make_shared<Control>()) {
  try {
    std::thread worker(&Thread::ThreadEntry, this, control_);
    worker.detach();
  } catch (const std::system_error&) {
    throw Error("Can't create thread.");
  }
}

Thread::~Thread() {
  // Releases a thread that was never started, without running its body.
  std::lock_guard lock(control_->mutex);
  if (!control_->released) {
    control_->released = true;
    control_->changed.notify_all();
  }
}

void Thread::Start() {
  if (started_) {
    throw Error("Thread can be started only once.");
  }
  started_ = true;
  std::lock_guard lock(control_->mutex);
  if (control_->released) {
    throw Error("Thread can not be started.");
  }
  control_->released = true;
  control_->runBody = true;
  control_->changed.notify_all();
}

bool Thread::WaitForEnd(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(control_->mutex);
  return control_->changed.wait_for(lock, timeout,
                                    [&] { return control_->ended && control_->runBody; });
}

void Thread::run() {
  if (runnable_) {
    runnable_->run();
  }
}

void Thread::ThreadEntry(Thread* object, std::shared_ptr<Control> control) {
  bool runBody = false;
  {
    std::unique_lock lock(control->mutex);
    control->changed.wait(lock, [&] { return control->released; });
    runBody = control->runBody;
  }
  if (runBody) {
    try {
      object->run();
    } catch (...) {
      // A body's failure ends its thread quietly.
    }
  }
  std::lock_guard lock(control->mutex);
  control->ended = true;
  control->changed.notify_all();
}

}  // namespace kvn::uninstaller::thread
