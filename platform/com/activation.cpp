#include "platform/com/activation.h"

#include <signal.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/com/object_wire.h"
#include "platform/registry/registry.h"
#include "platform/system/command_line.h"
#include "platform/system/process.h"
#include "platform/windows/endpoint.h"
#include "platform/windows/runtime_folder.h"

namespace kvn::com {

namespace {

using windows::Channel;
using windows::ProcessAddress;
using windows::WireReader;
using windows::WireWriter;

// Published local-server class objects: runtime/classes/<CLSID>-<pid>.entry holding the
// server's start time.
std::filesystem::path classesFolder() {
  auto folder = windows::runtimeFolder() / "classes";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path classEntryFile(const Guid& clsid, int32_t processId) {
  return classesFolder() / (clsid.toString() + "-" + std::to_string(processId) + ".entry");
}

void publishClass(const Guid& clsid) {
  const auto self = windows::thisProcess();
  const auto file = classEntryFile(clsid, self.processId);
  const auto temp = file.parent_path() / ("." + file.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::trunc);
    out << self.startTime;
    if (!out)
      return;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
}

void withdrawClass(const Guid& clsid) {
  std::error_code ec;
  std::filesystem::remove(classEntryFile(clsid, windows::thisProcess().processId), ec);
}

// The published server of a class with this process id, when it is alive.
std::optional<ProcessAddress> publishedServer(const Guid& clsid, int32_t processId) {
  const auto file = classEntryFile(clsid, processId);
  std::ifstream in(file);
  uint64_t startTime = 0;
  if (!(in >> startTime))
    return std::nullopt;
  const ProcessAddress address{processId, startTime};
  if (!windows::isAlive(address)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return std::nullopt;
  }
  return address;
}

// Every live published server of the class.
std::vector<ProcessAddress> publishedServers(const Guid& clsid) {
  std::vector<ProcessAddress> servers;
  const std::string prefix = clsid.toString() + "-";
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(classesFolder(), ec)) {
    const auto name = item.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || item.path().extension() != ".entry")
      continue;
    const std::string pidText = name.substr(prefix.size(), name.size() - prefix.size() - 6);
    int32_t pid = 0;
    try {
      pid = std::stoi(pidText);
    } catch (...) {
      continue;
    }
    if (auto server = publishedServer(clsid, pid))
      servers.push_back(*server);
  }
  return servers;
}

struct ClassEntry {
  uint64_t token;
  ClassFactory factory;
  ClassScope scope;
};

// This process's class objects and the objects it serves to other processes.
class LocalClasses {
 public:
  static LocalClasses& instance() {
    static LocalClasses* classes = new LocalClasses;
    return *classes;
  }

  uint64_t add(const Guid& clsid, ClassFactory factory, ClassScope scope) {
    std::lock_guard lock(mutex_);
    const uint64_t token = nextToken_++;
    classes_[clsid] = ClassEntry{token, std::move(factory), scope};
    return token;
  }
  void remove(const Guid& clsid, uint64_t token) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it != classes_.end() && it->second.token == token)
      classes_.erase(it);
  }
  std::optional<ClassEntry> find(const Guid& clsid) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end())
      return std::nullopt;
    return it->second;
  }

  uint64_t keep(DispatchPtr object, const ProcessAddress& client) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextObject_++;
    served_[id] = Served{std::move(object), client};
    return id;
  }
  DispatchPtr served(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = served_.find(id);
    return it == served_.end() ? nullptr : it->second.object;
  }
  void drop(uint64_t id) {
    DispatchPtr object;
    {
      std::lock_guard lock(mutex_);
      auto it = served_.find(id);
      if (it == served_.end())
        return;
      object = std::move(it->second.object);
      served_.erase(it);
    }
    // The object goes away here, outside the lock (its destructor may run server code).
  }
  // Releases the objects whose client process has ended without releasing them.
  void dropObjectsOfEndedClients() {
    std::vector<DispatchPtr> orphans;
    {
      std::lock_guard lock(mutex_);
      for (auto it = served_.begin(); it != served_.end();) {
        if (windows::isAlive(it->second.client)) {
          ++it;
          continue;
        }
        orphans.push_back(std::move(it->second.object));
        it = served_.erase(it);
      }
    }
  }

 private:
  std::mutex mutex_;
  uint64_t nextToken_ = 1;
  uint64_t nextObject_ = 1;
  std::map<Guid, ClassEntry> classes_;
  struct Served {
    DispatchPtr object;
    ProcessAddress client;
  };
  std::map<uint64_t, Served> served_;
};

// Object channel requests, on the GUI thread, one at a time.
std::string handleObjectRequest(const std::string& request) {
  WireReader r(request);
  const auto op = static_cast<wire::Op>(r.u8());
  WireWriter answer;
  auto& classes = LocalClasses::instance();
  switch (op) {
    case wire::Op::create: {
      const auto clsid = Guid::parse(r.bytes());
      ProcessAddress client;
      client.processId = r.i32();
      client.startTime = r.u64();
      if (!r.ok() || !clsid)
        return answer.i32(kInvalidArgument).u64(0).take();
      const auto entry = classes.find(*clsid);
      if (!entry || entry->scope != ClassScope::localServer) {
        return answer.i32(kServerStopping).u64(0).take();
      }
      DispatchPtr object = entry->factory ? entry->factory() : nullptr;
      if (!object)
        return answer.i32(kFail).u64(0).take();
      return answer.i32(kOk).u64(classes.keep(std::move(object), client)).take();
    }
    case wire::Op::idOfName: {
      const uint64_t id = r.u64();
      const std::u16string name = r.u16string();
      if (!r.ok())
        return answer.i32(kInvalidArgument).i32(kUnknownDispId).take();
      auto object = classes.served(id);
      if (!object)
        return answer.i32(kDisconnected).i32(kUnknownDispId).take();
      DispId dispId = kUnknownDispId;
      const HResult hr = object->getIdOfName(name, &dispId);
      return answer.i32(hr).i32(dispId).take();
    }
    case wire::Op::invoke: {
      const uint64_t id = r.u64();
      const DispId dispId = r.i32();
      const auto kind = static_cast<DispatchKind>(r.u16());
      auto args = wire::readVariants(r);
      if (!r.ok())
        return answer.i32(kInvalidArgument).take();
      auto object = classes.served(id);
      if (!object)
        return answer.i32(kDisconnected).take();
      Variant result;
      const HResult hr = object->invoke(dispId, kind, args, &result);
      answer.i32(hr);
      wire::writeVariant(answer, result);
      wire::writeVariants(answer, args);
      return answer.take();
    }
    case wire::Op::release: {
      const uint64_t id = r.u64();
      if (r.ok())
        classes.drop(id);
      return answer.i32(kOk).take();
    }
  }
  return answer.i32(kInvalidArgument).take();
}

// How often a server looks for objects whose client process has ended.
constexpr int kClientCheckIntervalMs = 5000;

void serveObjectRequests() {
  static std::once_flag once;
  std::call_once(once, [] {
    windows::setRequestHandler(Channel::object, handleObjectRequest, /*oneAtATime=*/true);
    if (auto* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app,
          [app] {
            auto* timer = new QTimer(app);
            QObject::connect(timer, &QTimer::timeout,
                             [] { LocalClasses::instance().dropObjectsOfEndedClients(); });
            timer->start(kClientCheckIntervalMs);
          },
          Qt::QueuedConnection);
    }
  });
}

// A proxy on an object served by another process.
class RemoteObject : public Dispatch {
 public:
  RemoteObject(ProcessAddress server, uint64_t objectId) : server_(server), objectId_(objectId) {}
  ~RemoteObject() override {
    if (!broken_ && windows::isAlive(server_)) {
      windows::post(server_, Channel::object,
                    WireWriter().u8(static_cast<uint8_t>(wire::Op::release)).u64(objectId_).take());
    }
  }

  HResult getIdOfName(const std::u16string& name, DispId* id) override {
    if (!id)
      return kPointer;
    *id = kUnknownDispId;
    auto answer = callServer(WireWriter()
                                 .u8(static_cast<uint8_t>(wire::Op::idOfName))
                                 .u64(objectId_)
                                 .u16string(name)
                                 .take());
    if (!answer)
      return failure();
    WireReader r(*answer);
    const HResult hr = r.i32();
    const DispId dispId = r.i32();
    if (!r.ok())
      return kFail;
    *id = dispId;
    return hr;
  }

  HResult invoke(DispId id, DispatchKind kind, std::vector<Variant>& args,
                 Variant* result) override {
    WireWriter w;
    w.u8(static_cast<uint8_t>(wire::Op::invoke))
        .u64(objectId_)
        .i32(id)
        .u16(static_cast<uint16_t>(kind));
    wire::writeVariants(w, args);
    auto answer = callServer(w.take());
    if (!answer)
      return failure();
    WireReader r(*answer);
    const HResult hr = r.i32();
    Variant value = wire::readVariant(r);
    auto written = wire::readVariants(r);
    if (!r.ok())
      return kFail;
    if (written.size() == args.size())
      args = std::move(written);
    if (result)
      *result = std::move(value);
    return hr;
  }

 private:
  std::optional<std::string> callServer(const std::string& request) {
    if (broken_)
      return std::nullopt;
    auto answer = windows::call(server_, Channel::object, request, windows::kNoTimeout);
    if (!answer) {
      broken_ = true;
      diedInCall_ = true;
    }
    return answer;
  }
  HResult failure() {
    if (diedInCall_) {
      diedInCall_ = false;
      return kServerDied;
    }
    return kDisconnected;
  }

  ProcessAddress server_;
  uint64_t objectId_;
  bool broken_ = false;
  bool diedInCall_ = false;
};

HResult createOn(const ProcessAddress& server, const Guid& clsid, DispatchPtr* object) {
  auto answer = windows::call(server, Channel::object,
                              WireWriter()
                                  .u8(static_cast<uint8_t>(wire::Op::create))
                                  .bytes(clsid.toString())
                                  .i32(windows::thisProcess().processId)
                                  .u64(windows::thisProcess().startTime)
                                  .take(),
                              windows::kNoTimeout);
  if (!answer)
    return kServerDied;
  WireReader r(*answer);
  const HResult hr = r.i32();
  const uint64_t id = r.u64();
  if (!r.ok())
    return kFail;
  if (failed(hr))
    return hr;
  *object = std::make_shared<RemoteObject>(server, id);
  return kOk;
}

// Starts the class's local server and waits until it publishes the class object.
HResult startServer(const Guid& clsid, std::optional<ProcessAddress>* server) {
  registry::Key key;
  if (registry::openKey(registry::Root::ClassesRoot,
                        "CLSID\\" + clsid.toString() + "\\LocalServer32", key,
                        registry::kKeyRead) != 0) {
    return kClassNotRegistered;
  }
  std::string command;
  if (key.getString("", command) != 0 || command.empty())
    return kClassNotRegistered;
  system::Process process;
  if (system::startProcess(command, {}, process) != 0)
    return kServerExecFailure;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartTimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto published = publishedServer(clsid, process.id())) {
      *server = published;
      return kOk;
    }
    if (process.hasEnded())
      return kServerExecFailure;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return kServerExecFailure;
}

}  // namespace

ClassObjectRegistration::ClassObjectRegistration(const Guid& clsid, ClassFactory factory,
                                                 ClassScope scope)
    : clsid_(clsid), scope_(scope) {
  token_ = LocalClasses::instance().add(clsid, std::move(factory), scope);
  if (scope == ClassScope::localServer) {
    serveObjectRequests();
    publishClass(clsid);
  }
}

ClassObjectRegistration::~ClassObjectRegistration() {
  revoke();
}

void ClassObjectRegistration::revoke() {
  if (token_ == 0)
    return;
  LocalClasses::instance().remove(clsid_, token_);
  if (scope_ == ClassScope::localServer)
    withdrawClass(clsid_);
  token_ = 0;
}

HResult clsidFromProgId(const std::string& progId, Guid* clsid) {
  if (!clsid)
    return kPointer;
  std::string name = progId;
  // A version-independent ProgID without CLSID of its own leads on through CurVer.
  for (int hop = 0; hop < 4; ++hop) {
    registry::Key key;
    if (name.empty() ||
        registry::openKey(registry::Root::ClassesRoot, name, key, registry::kKeyRead) != 0) {
      return kInvalidProgId;
    }
    std::string text;
    registry::Key clsidKey;
    if (key.open("CLSID", clsidKey, registry::kKeyRead) == 0 && clsidKey.getString("", text) == 0) {
      auto parsed = Guid::parse(text);
      if (!parsed)
        return kInvalidProgId;
      *clsid = *parsed;
      return kOk;
    }
    registry::Key curVer;
    if (key.open("CurVer", curVer, registry::kKeyRead) != 0 || curVer.getString("", name) != 0) {
      return kInvalidProgId;
    }
  }
  return kInvalidProgId;
}

HResult createObject(const std::string& progId, DispatchPtr* object) {
  Guid clsid;
  const HResult hr = clsidFromProgId(progId, &clsid);
  if (failed(hr))
    return hr;
  return createObject(clsid, object);
}

HResult createObject(const Guid& clsid, DispatchPtr* object) {
  if (!object)
    return kPointer;
  object->reset();
  if (auto entry = LocalClasses::instance().find(clsid)) {
    DispatchPtr made = entry->factory ? entry->factory() : nullptr;
    if (!made)
      return kFail;
    *object = std::move(made);
    return kOk;
  }
  for (const auto& server : publishedServers(clsid)) {
    if (server == windows::thisProcess())
      continue;
    if (succeeded(createOn(server, clsid, object)))
      return kOk;
  }
  std::optional<ProcessAddress> started;
  const HResult hr = startServer(clsid, &started);
  if (failed(hr))
    return hr;
  return createOn(*started, clsid, object);
}

}  // namespace kvn::com
