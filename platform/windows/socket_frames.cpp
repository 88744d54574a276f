#include "platform/windows/socket_frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/windows/runtime_folder.h"

namespace kvn::windows::detail {

namespace {

constexpr uint8_t kFormatVersion = 1;
// Bytes taken from the socket at a time while a frame grows.
constexpr size_t kReadChunk = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline (0 once it has passed).
int millisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until the socket can be read (POLLIN) or written (POLLOUT); false at the deadline or
// when the socket broke.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, millisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return false;
    return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

bool writeAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT, deadline))
        return false;
      continue;
    }
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Appends `size` bytes from the socket to `out`, growing it as they arrive.
bool readAll(int fd, std::string& out, size_t size, Clock::time_point deadline) {
  char chunk[kReadChunk];
  while (size > 0) {
    if (!waitFor(fd, POLLIN, deadline))
      return false;
    const ssize_t n = ::recv(fd, chunk, std::min(size, sizeof chunk), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
      continue;
    if (n <= 0)
      return false;
    out.append(chunk, static_cast<size_t>(n));
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Socket::~Socket() {
  if (fd >= 0)
    ::close(fd);
}

std::optional<uint32_t> frameLength(const unsigned char header[4]) {
  const uint32_t length =
      header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
  if (length < 3 || length > kMaxFrameLength)
    return std::nullopt;
  return length;
}

std::optional<Frame> decodeFrame(std::string bytes) {
  if (bytes.size() < 3 || static_cast<uint8_t>(bytes[0]) != kFormatVersion)
    return std::nullopt;
  Frame frame;
  frame.kind = static_cast<FrameKind>(bytes[1]);
  frame.channel = static_cast<Channel>(bytes[2]);
  if (frame.kind != FrameKind::call && frame.kind != FrameKind::answer &&
      frame.kind != FrameKind::post) {
    return std::nullopt;
  }
  bytes.erase(0, 3);  // in place: a large frame is never held twice
  frame.body = std::move(bytes);
  return frame;
}

std::string encodeFrame(const Frame& frame) {
  const uint32_t length = static_cast<uint32_t>(frame.body.size() + 3);
  std::string bytes;
  bytes.reserve(length + 4);
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  bytes.push_back(static_cast<char>(kFormatVersion));
  bytes.push_back(static_cast<char>(frame.kind));
  bytes.push_back(static_cast<char>(frame.channel));
  bytes.append(frame.body);
  return bytes;
}

bool writeFrame(int fd, const Frame& frame, int limitMs) {
  if (frame.body.size() + 3 > kMaxFrameLength)
    return false;
  const std::string bytes = encodeFrame(frame);
  return writeAll(fd, bytes.data(), bytes.size(),
                  Clock::now() + std::chrono::milliseconds(limitMs));
}

std::optional<Frame> readFrame(int fd, int limitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  std::string header;
  if (!readAll(fd, header, 4, deadline))
    return std::nullopt;
  const auto length = frameLength(reinterpret_cast<const unsigned char*>(header.data()));
  if (!length)
    return std::nullopt;
  std::string bytes;
  if (!readAll(fd, bytes, *length, deadline))
    return std::nullopt;
  return decodeFrame(std::move(bytes));
}

std::filesystem::path socketPath(int32_t processId) {
  return runtimeFolder() / (std::to_string(processId) + ".sock");
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

std::shared_ptr<Socket> connectTo(const ProcessAddress& process) {
  if (!isAlive(process))
    return nullptr;
  sockaddr_un address;
  if (!fillAddress(socketPath(process.processId), address))
    return nullptr;
  auto socket = std::make_shared<Socket>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket->fd < 0)
    return nullptr;
  for (;;) {
    if (::connect(socket->fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
      break;
    if (errno == EINTR)
      continue;
    return nullptr;
  }
  // Only a process of the same user may answer.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket->fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      credentials.uid != ::getuid() || credentials.pid != process.processId) {
    return nullptr;
  }
  return socket;
}

}  // namespace kvn::windows::detail
