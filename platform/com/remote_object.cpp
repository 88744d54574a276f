/*
 * Creates objects in another process and stands in for them here. createOn asks the server for an
 * object and wraps the returned number in a proxy, which turns a lookup or call into one request
 * and waits for its answer. A lost answer breaks the proxy for good: the first failure is reported
 * as kServerDied, later ones as kDisconnected. Destroying the proxy tells the server to release
 * the object.
 */
#include "platform/com/remote_object.h"

#include <optional>
#include <string>

#include "platform/com/object_wire.h"
#include "platform/windows/endpoint.h"

namespace kvn::com::detail {

using windows::Channel;
using windows::ProcessAddress;
using windows::WireReader;
using windows::WireWriter;

namespace {

// A proxy on an object served by another process.
class RemoteObject : public Dispatch {
 public:
  RemoteObject(ProcessAddress server, uint64_t objectId) : server_(server), objectId_(objectId) {}
  ~RemoteObject() override {
    // No release is sent once a call has gone unanswered or the server has ended.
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
    // Checked before id is set, so a damaged answer leaves it at kUnknownDispId.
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
    // The server sends the arguments back, so a member can write to them. A list of another length
    // is dropped and the caller's own values stay: two sent and none returned leaves both as they
    // were.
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
    // Waits without a time limit, since a member may run for as long as it needs.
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

}  // namespace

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
  // The object number is read even when the result is a failure, so every answer must carry both
  // fields or it counts as damaged.
  const uint64_t id = r.u64();
  if (!r.ok())
    return kFail;
  if (failed(hr))
    return hr;
  *object = std::make_shared<RemoteObject>(server, id);
  return kOk;
}

}  // namespace kvn::com::detail
