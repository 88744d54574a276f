// Frames between processes: any bytes read as a frame and, when one is whole, its request handed
// to this process's window and object handlers, as a peer's request would be.
#include <cstdint>
#include <string>

#include "platform/com/object_server.h"
#include "platform/windows/endpoint.h"
#include "platform/windows/socket_frames.h"
#include "platform/windows/window_directory.h"

namespace {

// One window to send to (number 1) and the object channel, set up once.
void serveOnce() {
  static const bool ready = [] {
    static kvn::windows::WindowRegistration window(
        "KvnFuzzWindow", "Fuzz", [](uint32_t msg, uintptr_t wParam, intptr_t) -> intptr_t {
          return static_cast<intptr_t>(msg ^ wParam);
        });
    kvn::com::detail::serveObjectRequests();
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvn::windows;
  serveOnce();
  if (size < 4) {
    return 0;
  }
  const auto length = detail::frameLength(data);
  auto frame = detail::decodeFrame(std::string(reinterpret_cast<const char*>(data) + 4, size - 4));
  if (!length || !frame) {
    return 0;
  }
  if (frame->channel == Channel::window || frame->channel == Channel::object) {
    // On the handler thread a request to this very process goes straight to its handler.
    call(thisProcess(), frame->channel, frame->body, 1000);
  }
  return 0;
}
