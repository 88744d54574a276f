#include "platform/com/object_server.h"

#include <QCoreApplication>
#include <QTimer>
#include <mutex>
#include <string>

#include "platform/com/local_classes.h"
#include "platform/com/object_wire.h"
#include "platform/windows/endpoint.h"

namespace kvn::com::detail {

using windows::Channel;
using windows::ProcessAddress;
using windows::WireReader;
using windows::WireWriter;

namespace {

// Object channel requests, on the GUI thread, one at a time.
std::string handleObjectRequest(const std::string& request, int32_t /*senderProcessId*/) {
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

}  // namespace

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

}  // namespace kvn::com::detail
