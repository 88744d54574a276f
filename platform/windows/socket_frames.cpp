#include "platform/windows/socket_frames.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/windows/runtime_folder.h"

namespace kvn::windows::detail {

namespace {
constexpr uint8_t kFormatVersion = 1;
constexpr uint32_t kMaxFrame = 64u * 1024 * 1024;
}  // namespace

Socket::~Socket() {
  if (fd >= 0)
    ::close(fd);
}

namespace {

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFrame(int fd, const Frame& frame) {
  const uint32_t length = static_cast<uint32_t>(frame.body.size() + 3);
  std::string bytes;
  bytes.reserve(length + 4);
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  bytes.push_back(static_cast<char>(kFormatVersion));
  bytes.push_back(static_cast<char>(frame.kind));
  bytes.push_back(static_cast<char>(frame.channel));
  bytes.append(frame.body);
  return writeAll(fd, bytes.data(), bytes.size());
}

std::optional<Frame> readFrame(int fd) {
  unsigned char header[4];
  if (!readAll(fd, reinterpret_cast<char*>(header), 4))
    return std::nullopt;
  const uint32_t length =
      header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
  if (length < 3 || length > kMaxFrame)
    return std::nullopt;
  std::string bytes(length, '\0');
  if (!readAll(fd, bytes.data(), length))
    return std::nullopt;
  if (static_cast<uint8_t>(bytes[0]) != kFormatVersion)
    return std::nullopt;
  Frame frame;
  frame.kind = static_cast<FrameKind>(bytes[1]);
  frame.channel = static_cast<Channel>(bytes[2]);
  if (frame.kind != FrameKind::call && frame.kind != FrameKind::answer &&
      frame.kind != FrameKind::post) {
    return std::nullopt;
  }
  frame.body = bytes.substr(3);
  return frame;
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
