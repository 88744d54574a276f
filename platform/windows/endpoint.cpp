#include "platform/windows/endpoint.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/time_limits.h"
#include "platform/windows/runtime_folder.h"
#include "platform/windows/socket_frames.h"

namespace kvn::windows {

namespace {

using namespace detail;

// How long a peer may take to deliver a whole request frame, and to take a whole answer.
constexpr int kFrameTimeLimitMs = system::scaledLimit(30000);
// Connections served at the same time: by all peers, and by one peer process. A connection
// beyond them is closed at once.
constexpr int kMaxConnections = 64;
constexpr int kMaxConnectionsOfOnePeer = 16;

// One accepted connection: its socket, the peer's process, and the answer to its call once the
// handler has made it (the connection's own thread writes it, never the handler thread).
struct Connection {
  std::shared_ptr<Socket> socket;
  int32_t peerProcessId = 0;
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<std::string> answer;

  void setAnswer(std::string bytes) {
    {
      std::lock_guard lock(mutex);
      answer = std::move(bytes);
    }
    answered.notify_one();
  }
  std::string waitForAnswer() {
    std::unique_lock lock(mutex);
    answered.wait(lock, [this] { return answer.has_value(); });
    return std::move(*answer);
  }
};

struct Incoming {
  std::shared_ptr<Connection> connection;
  Frame frame;
};

struct HandlerEntry {
  RequestHandler handler;
  bool oneAtATime = false;
};

// The process-wide endpoint. Never destroyed: listening and reading threads may still run
// while the process exits.
class Endpoint {
 public:
  static Endpoint& instance() {
    static Endpoint* endpoint = new Endpoint;
    return *endpoint;
  }

  void setHandler(Channel channel, RequestHandler handler, bool oneAtATime) {
    std::lock_guard lock(mutex_);
    handlers_[channel] = HandlerEntry{std::move(handler), oneAtATime};
  }

  std::optional<RequestHandler> handlerFor(Channel channel) {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(channel);
    if (it == handlers_.end())
      return std::nullopt;
    return it->second.handler;
  }

  void start() {
    std::call_once(started_, [this] { listen(); });
  }

  bool onHandlerThread() const {
    if (auto* app = QCoreApplication::instance()) {
      return app->thread() == QThread::currentThread();
    }
    return std::this_thread::get_id() == firstThread_;
  }

  int wakeDescriptor() const { return wakeFd_; }

  // Runs every queued request that may run now, on the handler thread. Answers are handed to
  // their connections' threads: a peer that does not read its answer holds nobody up.
  void drain() {
    for (;;) {
      std::optional<Incoming> next;
      HandlerEntry entry;
      {
        std::lock_guard lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
          const auto h = handlers_.find(it->frame.channel);
          const bool held =
              h != handlers_.end() && h->second.oneAtATime && running_[it->frame.channel] > 0;
          if (held)
            continue;
          next = std::move(*it);
          queue_.erase(it);
          if (h != handlers_.end())
            entry = h->second;
          break;
        }
        if (!next)
          return;
        if (entry.oneAtATime)
          ++running_[next->frame.channel];
      }
      std::string answer;
      if (entry.handler)
        answer = entry.handler(next->frame.body, next->connection->peerProcessId);
      if (entry.oneAtATime) {
        std::lock_guard lock(mutex_);
        --running_[next->frame.channel];
      }
      if (next->frame.kind == FrameKind::call)
        next->connection->setAnswer(std::move(answer));
    }
  }

 private:
  Endpoint() : firstThread_(std::this_thread::get_id()) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  }

  // Removes the sockets that ended processes left behind (a process killed cannot remove its
  // own).
  static void removeStaleSockets() {
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(runtimeFolder(), ec)) {
      if (item.path().extension() != ".sock")
        continue;
      int32_t pid = 0;
      try {
        pid = std::stoi(item.path().stem().string());
      } catch (...) {
        continue;
      }
      if (pid > 0 && !processAddress(pid)) {
        std::error_code removeError;
        std::filesystem::remove(item.path(), removeError);
      }
    }
  }

  void listen() {
    removeStaleSockets();
    const auto path = socketPath(thisProcess().processId);
    sockaddr_un address;
    if (!fillAddress(path, address))
      return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return;
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
      ::close(fd);
      return;
    }
    listenPath_ = path.string();
    std::atexit([] { ::unlink(Endpoint::instance().listenPath_.c_str()); });
    std::thread([this, fd] { acceptLoop(fd); }).detach();
  }

  // Counts a new connection of the peer; false (and nothing counted) when a limit is reached.
  bool admit(int32_t peer) {
    std::lock_guard lock(mutex_);
    if (connections_ >= kMaxConnections || connectionsOf_[peer] >= kMaxConnectionsOfOnePeer) {
      if (connectionsOf_[peer] == 0)
        connectionsOf_.erase(peer);
      return false;
    }
    ++connections_;
    ++connectionsOf_[peer];
    return true;
  }
  void release(int32_t peer) {
    std::lock_guard lock(mutex_);
    --connections_;
    if (--connectionsOf_[peer] == 0)
      connectionsOf_.erase(peer);
  }

  void acceptLoop(int listenFd) {
    for (;;) {
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED)
          continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          continue;
        }
        return;
      }
      auto connection = std::make_shared<Connection>();
      connection->socket = std::make_shared<Socket>(fd);
      ucred credentials{};
      socklen_t size = sizeof credentials;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
          credentials.uid != ::getuid()) {
        continue;  // only the same user's processes are served
      }
      connection->peerProcessId = credentials.pid;
      if (!admit(connection->peerProcessId))
        continue;  // too many at once: closed, the peer's call fails
      std::thread([this, connection] {
        serve(connection);
        release(connection->peerProcessId);
      }).detach();
    }
  }

  // Reads one request (bounded in time), queues it for the handler thread and, for a call,
  // writes the answer back once the handler has made it.
  void serve(const std::shared_ptr<Connection>& connection) {
    auto frame = readFrame(connection->socket->fd, kFrameTimeLimitMs);
    if (!frame || frame->kind == FrameKind::answer)
      return;
    const bool isCall = frame->kind == FrameKind::call;
    const Channel channel = frame->channel;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(Incoming{connection, std::move(*frame)});
    }
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
    if (auto* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app, [] { Endpoint::instance().drain(); }, Qt::QueuedConnection);
    }
    if (!isCall)
      return;
    writeFrame(connection->socket->fd,
               Frame{FrameKind::answer, channel, connection->waitForAnswer()}, kFrameTimeLimitMs);
  }

  std::mutex mutex_;
  std::deque<Incoming> queue_;
  std::map<Channel, HandlerEntry> handlers_;
  std::map<Channel, int> running_;
  int connections_ = 0;
  std::map<int32_t, int> connectionsOf_;
  std::once_flag started_;
  std::thread::id firstThread_;
  int wakeFd_ = -1;
  std::string listenPath_;
};

}  // namespace

void setRequestHandler(Channel channel, RequestHandler handler, bool oneAtATime) {
  Endpoint::instance().setHandler(channel, std::move(handler), oneAtATime);
  Endpoint::instance().start();
}

void startEndpoint() {
  Endpoint::instance().start();
}

bool onHandlerThread() {
  return Endpoint::instance().onHandlerThread();
}

std::optional<std::string> call(const ProcessAddress& process, Channel channel,
                                const std::string& request, int timeoutMs) {
  Endpoint& endpoint = Endpoint::instance();
  const bool handlerThread = endpoint.onHandlerThread();
  if (process == thisProcess() && handlerThread) {
    auto handler = endpoint.handlerFor(channel);
    if (!handler || !*handler)
      return std::nullopt;
    return (*handler)(request, thisProcess().processId);
  }
  auto socket = connectTo(process);
  if (!socket)
    return std::nullopt;
  if (!writeFrame(socket->fd, Frame{FrameKind::call, channel, request}, kFrameTimeLimitMs))
    return std::nullopt;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    pollfd fds[2] = {{socket->fd, POLLIN, 0}, {endpoint.wakeDescriptor(), POLLIN, 0}};
    const nfds_t count = handlerThread && endpoint.wakeDescriptor() >= 0 ? 2 : 1;
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        return std::nullopt;
      wait = static_cast<int>(left);
    }
    const int ready = ::poll(fds, count, wait);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      return std::nullopt;
    }
    if (ready == 0)
      continue;  // the deadline check above ends the wait
    if (fds[0].revents != 0) {
      auto frame = readFrame(socket->fd, kFrameTimeLimitMs);
      if (!frame || frame->kind != FrameKind::answer)
        return std::nullopt;
      return std::move(frame->body);
    }
    if (count == 2 && (fds[1].revents & POLLIN)) {
      uint64_t counter = 0;
      [[maybe_unused]] auto got = ::read(endpoint.wakeDescriptor(), &counter, sizeof counter);
      endpoint.drain();
    }
  }
}

bool post(const ProcessAddress& process, Channel channel, const std::string& request) {
  auto socket = connectTo(process);
  if (!socket)
    return false;
  return writeFrame(socket->fd, Frame{FrameKind::post, channel, request}, kFrameTimeLimitMs);
}

}  // namespace kvn::windows
