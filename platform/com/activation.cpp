#include "platform/com/activation.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/com/local_classes.h"
#include "platform/com/object_server.h"
#include "platform/com/published_classes.h"
#include "platform/com/remote_object.h"
#include "platform/registry/registry.h"
#include "platform/system/process.h"
#include "platform/windows/process_address.h"

namespace kvn::com {

namespace {

using namespace detail;
using windows::ProcessAddress;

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
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a look is one small file read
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
