#pragma once
// Creating objects by class: from a class object registered in this process, or from a local
// server program.
//
// A process serves a class by registering a factory for it (ClassObjectRegistration, RAII:
// revoked on destruction). In-process registrations are seen only by this process; local-server
// registrations are also published in the runtime folder so that other processes of the user
// create their objects here, through a proxy that implements the same Dispatch interface.
//
// createObject(progId) turns the ProgID into a CLSID through the registry (the default value of
// <ProgID>\CLSID under HKEY_CLASSES_ROOT, following CurVer when there is no CLSID), then uses,
// in this order: a class
// object of this process; a live local server that has published the class; or the program
// named by CLSID\{...}\LocalServer32, started with no switch, waited for (bounded by
// kServerStartTimeoutMs) until it publishes its class object. A server that ends before that
// gives kServerExecFailure.
//
// Calls through a proxy are synchronous and run on the server's GUI thread one at a time; the
// server's own modal dialogs run inside a call and further calls wait for it. While waiting, the
// caller's GUI thread keeps serving incoming window messages and object calls (never timers or
// input). A server that dies or is terminated during a call fails the call at once with
// kServerDied; calls after that fail with kDisconnected. Releasing the last proxy releases the
// object in the server; a server also releases, within a few seconds, the objects of a client
// process that ended without releasing them.
#include <functional>
#include <memory>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/system/time_limits.h"

namespace kvn::com {

// Makes a new object of the class; nullptr when it cannot (the creation then fails).
using ClassFactory = std::function<DispatchPtr()>;

enum class ClassScope { inProcess, localServer };

class ClassObjectRegistration {
 public:
  ClassObjectRegistration(const Guid& clsid, ClassFactory factory, ClassScope scope);
  ~ClassObjectRegistration();
  ClassObjectRegistration(const ClassObjectRegistration&) = delete;
  ClassObjectRegistration& operator=(const ClassObjectRegistration&) = delete;

  // Withdraws the class object now (later creations no longer reach it); objects already made
  // live on.
  void revoke();

 private:
  Guid clsid_;
  ClassScope scope_;
  uint64_t token_ = 0;
};

inline constexpr int kServerStartTimeoutMs = system::scaledLimit(30000);

HResult clsidFromProgId(const std::string& progId, Guid* clsid);
HResult createObject(const std::string& progId, DispatchPtr* object);
HResult createObject(const Guid& clsid, DispatchPtr* object);

}  // namespace kvn::com
