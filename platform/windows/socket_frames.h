#pragma once
// Inside the window layer: the local sockets between our processes and the frames sent on them.
// A frame is a 32-bit little-endian length and that many bytes: format version, kind (call,
// answer, post), channel, then the channel's own bytes. Frames longer than 64 MiB or of another
// version are refused.
//
// Reading and writing a frame are bounded in time: a frame must be whole within the limit
// (however slowly its bytes trickle in), and a peer that does not take what is written within
// it is given up. A frame's buffer grows as its bytes arrive, never to more than what came.
#include <sys/un.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/windows/endpoint.h"
#include "platform/windows/process_address.h"

namespace kvn::windows::detail {

enum class FrameKind : uint8_t { call = 1, answer = 2, post = 3 };

// One accepted or outgoing socket; closed with the last holder.
struct Socket {
  explicit Socket(int descriptor) : fd(descriptor) {}
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd;
};

struct Frame {
  FrameKind kind = FrameKind::call;
  Channel channel = Channel::window;
  std::string body;
};

inline constexpr uint32_t kMaxFrameLength = 64u * 1024 * 1024;

// The length a frame's 4-byte header announces; nothing when it is out of range.
std::optional<uint32_t> frameLength(const unsigned char header[4]);
// The frame in the bytes that follow the header; nothing for another version or kind.
std::optional<Frame> decodeFrame(std::string bytes);
// Header and bytes of a frame.
std::string encodeFrame(const Frame& frame);

// False when the peer broke off or did not take the frame within limitMs.
bool writeFrame(int fd, const Frame& frame, int limitMs);
// Nothing when the peer closed the socket, broke off, sent no valid frame or did not send a whole
// frame within limitMs of the call.
std::optional<Frame> readFrame(int fd, int limitMs);

// The socket file of a process in the runtime folder.
std::filesystem::path socketPath(int32_t processId);
bool fillAddress(const std::filesystem::path& path, sockaddr_un& address);
// Connects to a live process's endpoint; nullptr when it is gone or not listening, or when the
// socket is served by another user or another process than the one named.
std::shared_ptr<Socket> connectTo(const ProcessAddress& process);

}  // namespace kvn::windows::detail
