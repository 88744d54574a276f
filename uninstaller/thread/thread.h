#pragma once
// Worker threads of the uninstaller. A thread::Thread is created suspended: its system thread
// exists from construction on but does not run its body until Start(), so a subclass finishes
// building its own members before the body can see them. The body is run() - by default the
// runnable given at construction; subclasses override it. Whatever escapes the body is caught
// and dropped: the thread then ends quietly with exit code 0, and nobody is told.
//
// Destroying the object does not wait for the thread (the thread must not outlive the object
// while it still uses it; the uninstaller keeps its one removal thread for the whole run). A
// thread that was never started is released without running its body.
//
// Errors of the wrapper itself are thread::Thread::Error values (a thread::GenericError), not
// AppExceptions.
#include <chrono>
#include <memory>

namespace kvn::uninstaller::thread {

// Base of the wrapper's own errors: a class text and a message, both constant texts.
struct GenericError {
  const char* classText;
  const char* message;
};

// Something with a body that a Thread can run.
class Runnable {
 public:
  virtual ~Runnable() = default;
  virtual void run() = 0;
};

class Thread {
 public:
  struct Error : GenericError {
    explicit Error(const char* text) : GenericError{"class Thread", text} {}
  };

  // Creates the thread suspended. Raises Error "Can't create thread." when that fails.
  explicit Thread(Runnable* runnable = nullptr);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Lets the thread run, once. Raises Error "Thread can be started only once." on a second
  // call (the running thread is left alone) and "Thread can not be started." when it fails.
  void Start();

  // Waits until the body has ended (true) or the timeout has passed (false). A thread that was
  // never started has not ended. Its exit code is always 0.
  bool WaitForEnd(std::chrono::milliseconds timeout) const;

 protected:
  // The body; the base calls the runnable's run when there is one.
  virtual void run();

 private:
  struct Control;
  static void ThreadEntry(Thread* object, std::shared_ptr<Control> control);

  Runnable* runnable_;
  bool started_ = false;
  std::shared_ptr<Control> control_;
};

}  // namespace kvn::uninstaller::thread
