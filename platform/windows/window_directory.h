#pragma once
// The window directory: every top-level window of our programs, in any process of the user, with
// its class name, current caption, process and a place in the window order. Programs publish their
// windows with a WindowRegistration, find other processes' windows with findWindow, and talk to
// them with sendMessage / postMessage.
//
// Window order: the newest registration is on top; bringToTop() moves a window back on top (the UI
// layers call it when a window is activated). findWindow returns the first match from the top.
//
// Threads: messages from other processes, and caption changes asked for by them, run on the thread
// of the process's Qt event loop (the GUI thread). While that thread waits for its own outgoing
// send or object call it keeps serving incoming sends and caption changes (a nested wait that
// handles only this traffic: timers, input and paint events are not run during it), so two
// processes can send to each other without a deadlock.
//
// Entries live under the runtime folder (see runtimeFolder()); entries of processes that are gone
// never match and are removed by the next scan.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/time_limits.h"
#include "platform/windows/window_id.h"

namespace kvn::windows {

// Handles one message sent or posted to a window; runs on the owner's GUI thread and returns the
// message's result (ignored for posts).
using MessageReceiver = std::function<intptr_t(uint32_t msg, uintptr_t wParam, intptr_t lParam)>;
// Applies a caption that another process (or setWindowCaption) asked for; the owner shows it and
// calls WindowRegistration::setCaption to publish it.
using CaptionSetter = std::function<void(const std::string& caption)>;
// Which messages sent or posted by another process reach the receiver. A window layer whose
// messages can carry pointers into its own memory lets only those through that carry none
// (text crosses as captions, through setWindowCaption and windowCaption); a message it refuses
// answers 0. Without a filter every message reaches the receiver.
using OtherProcessFilter = std::function<bool(uint32_t msg)>;

// Publishes one top-level window for its lifetime (RAII): created by the UI layer with the
// window's class name and caption, removed from the directory on destruction. Use on the GUI
// thread. Not copyable.
class WindowRegistration {
 public:
  WindowRegistration(std::string className, std::string caption, MessageReceiver receiver,
                     CaptionSetter captionSetter = {}, OtherProcessFilter filter = {});
  ~WindowRegistration();
  WindowRegistration(const WindowRegistration&) = delete;
  WindowRegistration& operator=(const WindowRegistration&) = delete;

  WindowId id() const;
  const std::string& className() const;
  std::string caption() const;
  // Publishes a new caption (the owner calls it whenever the window's title changes).
  void setCaption(const std::string& caption);
  // Puts the window on top of the window order.
  void bringToTop();
  // Publishes the windowing system's id of the window (an X11 window id; 0 for none), so that a
  // dialog of another process can name it as its transient parent.
  void setNativeHandle(uint64_t handle);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Match any class or any caption in findWindow (like passing no name). An empty caption matches
// only windows whose caption is empty.
inline constexpr const char* kAnyName = nullptr;

// The first window from the top of the window order whose class and caption equal the given
// ones exactly (nullptr for either matches anything); the null id when none does.
WindowId findWindow(const char* className, const char* caption);

// Delivers a message to the window's receiver and waits until its owner's GUI thread has handled
// it; returns the receiver's result. Returns 0 at once when the window is unknown or its process
// is gone, and 0 after a bounded wait (sendTimeout) when the owner does not answer. A window of
// this process is called directly when the caller is on the GUI thread.
intptr_t sendMessage(WindowId window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// Queues a message for the window and returns at once; true when it was handed over.
bool postMessage(WindowId window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// The window's current caption as its owner last published it; nothing when there is no such
// live window.
std::optional<std::string> windowCaption(WindowId window);
// Asks the owner to show a new caption (through its CaptionSetter, or by publishing it directly
// when it has none); waits like sendMessage. False when the window is unknown or does not answer,
// and for a caption longer than kMaxCaptionBytes, which the owner refuses from another process.
bool setWindowCaption(WindowId window, const std::string& caption);
inline constexpr std::size_t kMaxCaptionBytes = 32 * 1024;
// The class name of a live window; nothing when there is none.
std::optional<std::string> windowClassName(WindowId window);
// The native id the owner published (setNativeHandle); 0 when none or not live.
uint64_t windowNativeHandle(WindowId window);
// The process that owns the window; 0 when the window is not live.
int32_t windowProcessId(WindowId window);
// Whether the window is listed and its process is alive.
bool isWindow(WindowId window);

// The longest sendMessage and setWindowCaption wait for an owner that does not answer.
inline constexpr int kSendTimeoutMs = system::scaledLimit(10000);

}  // namespace kvn::windows
