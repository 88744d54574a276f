// A local server for the object-layer tests: serves one class whose object keeps a text and a
// number, reports its process id, can hang inside a call, and can call back into a window of
// its client while a call runs.
#include <stdlib.h>
#include <unistd.h>

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <fstream>
#include <thread>

#include "platform/com/activation.h"
#include "platform/com/tests/peer_object.h"
#include "platform/windows/window_directory.h"

namespace kvn::com::test {

// The helper's latest object and its running modal loop (GUI thread only).
class PeerObject;
PeerObject* latestObject = nullptr;
QEventLoop* modalLoop = nullptr;

class PeerObject : public TableDispatch {
 public:
  PeerObject() : TableDispatch(kPeerMembers) { latestObject = this; }
  ~PeerObject() override {
    if (latestObject == this)
      latestObject = nullptr;
  }
  int32_t number() const { return number_; }

 protected:
  HResult invokeMember(const Member& member, DispatchKind kind, std::vector<Variant>& args,
                       Variant* result) override {
    switch (member.id) {
      case Text:
        if (kind == DispatchKind::propertyGet) {
          *result = text_;
        } else {
          text_ = args[0];
        }
        return kOk;
      case Number:
        if (kind == DispatchKind::propertyGet) {
          *result = Variant::fromInt32(number_);
        } else {
          number_ = args[0].toInt32().value_or(0);
        }
        return kOk;
      case Pid:
        args[0] = Variant::fromInt32(static_cast<int32_t>(getpid()));
        return kOk;
      case Hang: {
        if (const char* marker = getenv(kHangMarkerVariable))
          std::ofstream(marker) << "in call";
        for (;;)
          std::this_thread::sleep_for(std::chrono::seconds(1));
      }
      case Modal: {
        // Like a modal dialog inside a call: other calls must wait for its end.
        QEventLoop loop;
        modalLoop = &loop;
        if (const char* marker = getenv(kHangMarkerVariable))
          std::ofstream(marker) << "modal";
        loop.exec();
        modalLoop = nullptr;
        return kOk;
      }
      case AskWindow: {
        const auto window = windows::findWindow(kClientWindowClass, nullptr);
        const auto answer = windows::sendMessage(
            window, 0x400, static_cast<uintptr_t>(args[0].toInt32().value_or(0)), 0);
        *result = Variant::fromInt32(static_cast<int32_t>(answer));
        return kOk;
      }
    }
    return kMemberNotFound;
  }

 private:
  Variant text_ = Variant::fromString(u"");
  int32_t number_ = 0;
};

}  // namespace kvn::com::test

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test that started it
  QCoreApplication app(argc, argv);
  using namespace kvn::com;
  ClassObjectRegistration registration(
      Guid::fromText(test::kPeerClsid),
      []() -> DispatchPtr { return std::make_shared<test::PeerObject>(); },
      ClassScope::localServer);
  kvn::windows::WindowRegistration window(
      test::kPeerWindowClass, "", [](uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
        if (msg != test::kEndModal)
          return -1;
        const intptr_t number = test::latestObject ? test::latestObject->number() : -1;
        if (test::modalLoop)
          test::modalLoop->quit();
        return number;
      });
  return app.exec();
}
