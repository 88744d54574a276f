#include "platform/windows/window_directory.h"

#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/windows/directory_entries.h"
#include "platform/windows/endpoint.h"
#include "platform/windows/runtime_folder.h"
#include "platform/windows/wire_format.h"

namespace kvn::windows {

namespace {

using namespace detail;

enum class WindowOp : uint8_t { send = 1, post = 2, setCaption = 3 };

}  // namespace

struct WindowRegistration::State {
  std::mutex mutex;
  Entry entry;
  MessageReceiver receiver;
  CaptionSetter captionSetter;
  OtherProcessFilter filter;

  void publish() {
    std::lock_guard lock(mutex);
    writeEntry(entry);
  }
};

namespace {

// This process's windows by number (touched on the GUI thread and by lookups).
class LocalWindows {
 public:
  static LocalWindows& instance() {
    static LocalWindows* windows = new LocalWindows;
    return *windows;
  }
  uint32_t add(const std::shared_ptr<WindowRegistration::State>& state) {
    std::lock_guard lock(mutex_);
    const uint32_t number = next_++;
    windows_[number] = state;
    return number;
  }
  void remove(uint32_t number) {
    std::lock_guard lock(mutex_);
    windows_.erase(number);
  }
  std::shared_ptr<WindowRegistration::State> find(uint32_t number) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(number);
    return it == windows_.end() ? nullptr : it->second.lock();
  }

 private:
  std::mutex mutex_;
  uint32_t next_ = 1;
  std::map<uint32_t, std::weak_ptr<WindowRegistration::State>> windows_;
};

intptr_t deliverLocally(uint32_t number, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                        bool fromOtherProcess) {
  auto state = LocalWindows::instance().find(number);
  if (!state || !state->receiver)
    return 0;
  if (fromOtherProcess && state->filter && !state->filter(msg))
    return 0;
  auto receiver = state->receiver;  // the receiver may destroy the registration
  return receiver(msg, wParam, lParam);
}

void applyCaptionLocally(uint32_t number, const std::string& caption) {
  auto state = LocalWindows::instance().find(number);
  if (!state)
    return;
  if (state->captionSetter) {
    auto setter = state->captionSetter;
    setter(caption);
  } else {
    {
      std::lock_guard lock(state->mutex);
      state->entry.caption = caption;
    }
    state->publish();
  }
}

// Requests of other processes (or of other threads of this one) to this process's windows.
std::string handleWindowRequest(const std::string& request, int32_t senderProcessId) {
  const bool fromOtherProcess = senderProcessId != thisProcess().processId;
  WireReader r(request);
  const auto op = static_cast<WindowOp>(r.u8());
  const uint32_t number = r.u32();
  switch (op) {
    case WindowOp::send:
    case WindowOp::post: {
      const uint32_t msg = r.u32();
      const auto wParam = static_cast<uintptr_t>(r.u64());
      const auto lParam = static_cast<intptr_t>(r.i64());
      if (!r.ok())
        return {};
      const intptr_t result = deliverLocally(number, msg, wParam, lParam, fromOtherProcess);
      return WireWriter().u8(1).i64(result).take();
    }
    case WindowOp::setCaption: {
      const std::string caption = r.bytes();
      if (!r.ok() || (fromOtherProcess && caption.size() > kMaxCaptionBytes))
        return {};
      const bool known = LocalWindows::instance().find(number) != nullptr;
      applyCaptionLocally(number, caption);
      return WireWriter().u8(known ? 1 : 0).i64(0).take();
    }
  }
  return {};
}

void serveWindowRequests() {
  static std::once_flag once;
  std::call_once(
      once, [] { setRequestHandler(Channel::window, handleWindowRequest, /*oneAtATime=*/false); });
}

// Sends a window request and reads the answer: (delivered, result).
std::pair<bool, intptr_t> windowCall(const Entry& entry, const std::string& request) {
  auto answer = call(entry.process, Channel::window, request, kSendTimeoutMs);
  if (!answer)
    return {false, 0};
  WireReader r(*answer);
  const bool delivered = r.u8() == 1;
  const auto result = static_cast<intptr_t>(r.i64());
  if (!r.ok())
    return {false, 0};
  return {delivered, result};
}

}  // namespace

WindowRegistration::WindowRegistration(std::string className, std::string caption,
                                       MessageReceiver receiver, CaptionSetter captionSetter,
                                       OtherProcessFilter filter)
    : state_(std::make_shared<State>()) {
  serveWindowRequests();
  state_->receiver = std::move(receiver);
  state_->captionSetter = std::move(captionSetter);
  state_->filter = std::move(filter);
  state_->entry.process = thisProcess();
  state_->entry.className = std::move(className);
  state_->entry.caption = std::move(caption);
  state_->entry.order = orderStamp();
  state_->entry.id = WindowId{thisProcess().processId, LocalWindows::instance().add(state_)};
  state_->publish();
}

WindowRegistration::~WindowRegistration() {
  LocalWindows::instance().remove(state_->entry.id.number);
  removeEntry(state_->entry.id);
}

WindowId WindowRegistration::id() const {
  return state_->entry.id;
}

const std::string& WindowRegistration::className() const {
  return state_->entry.className;
}

std::string WindowRegistration::caption() const {
  std::lock_guard lock(state_->mutex);
  return state_->entry.caption;
}

void WindowRegistration::setCaption(const std::string& caption) {
  {
    std::lock_guard lock(state_->mutex);
    state_->entry.caption = caption;
  }
  state_->publish();
}

void WindowRegistration::bringToTop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->entry.order = orderStamp();
  }
  state_->publish();
}

void WindowRegistration::setNativeHandle(uint64_t handle) {
  {
    std::lock_guard lock(state_->mutex);
    state_->entry.nativeHandle = handle;
  }
  state_->publish();
}

WindowId findWindow(const char* className, const char* caption) {
  for (const auto& entry : liveEntries()) {
    if (className && entry.className != className)
      continue;
    if (caption && entry.caption != caption)
      continue;
    return entry.id;
  }
  return WindowId{};
}

intptr_t sendMessage(WindowId window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (window.processId == thisProcess().processId && onHandlerThread()) {
    return deliverLocally(window.number, msg, wParam, lParam, false);
  }
  const auto entry = liveEntry(window);
  if (!entry)
    return 0;
  WireWriter w;
  w.u8(static_cast<uint8_t>(WindowOp::send))
      .u32(window.number)
      .u32(msg)
      .u64(static_cast<uint64_t>(wParam))
      .i64(static_cast<int64_t>(lParam));
  return windowCall(*entry, w.data()).second;
}

bool postMessage(WindowId window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  const auto entry = liveEntry(window);
  if (!entry)
    return false;
  WireWriter w;
  w.u8(static_cast<uint8_t>(WindowOp::post))
      .u32(window.number)
      .u32(msg)
      .u64(static_cast<uint64_t>(wParam))
      .i64(static_cast<int64_t>(lParam));
  return post(entry->process, Channel::window, w.data());
}

std::optional<std::string> windowCaption(WindowId window) {
  const auto entry = liveEntry(window);
  if (!entry)
    return std::nullopt;
  return entry->caption;
}

bool setWindowCaption(WindowId window, const std::string& caption) {
  if (window.processId == thisProcess().processId && onHandlerThread()) {
    if (!LocalWindows::instance().find(window.number))
      return false;
    applyCaptionLocally(window.number, caption);
    return true;
  }
  const auto entry = liveEntry(window);
  if (!entry)
    return false;
  WireWriter w;
  w.u8(static_cast<uint8_t>(WindowOp::setCaption)).u32(window.number).bytes(caption);
  return windowCall(*entry, w.data()).first;
}

std::optional<std::string> windowClassName(WindowId window) {
  const auto entry = liveEntry(window);
  if (!entry)
    return std::nullopt;
  return entry->className;
}

uint64_t windowNativeHandle(WindowId window) {
  const auto entry = liveEntry(window);
  return entry ? entry->nativeHandle : 0;
}

int32_t windowProcessId(WindowId window) {
  const auto entry = liveEntry(window);
  return entry ? entry->id.processId : 0;
}

bool isWindow(WindowId window) {
  return liveEntry(window).has_value();
}

}  // namespace kvn::windows
