// The object layer: identifiers, automation values, member tables, registry scripts, and
// objects made in-process or by a local server program (the peer_server helper).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "platform/com/activation.h"
#include "platform/com/class_registration.h"
#include "platform/com/guid.h"
#include "platform/com/member_table.h"
#include "platform/com/object_wire.h"
#include "platform/com/registry_script.h"
#include "platform/com/tests/peer_object.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "platform/system/process.h"
#include "platform/windows/process_address.h"
#include "platform/windows/socket_frames.h"
#include "platform/windows/window_directory.h"
#include "platform/windows/wire_format.h"
#include "tests/support/temp_dir.h"

namespace kvn::com {
namespace {

using namespace std::chrono_literals;
using registry::Root;

// Returns the default value of a key below the classes root. Two marker texts keep a missing key
// apart from a key that exists without a default value, so one comparison can check either case.
std::string readDefault(const std::string& path) {
  registry::Key key;
  std::string text;
  if (registry::openKey(Root::ClassesRoot, path, key) != 0)
    return "<missing>";
  if (key.getString("", text) != 0)
    return "<no default>";
  return text;
}

bool keyExists(const std::string& path) {
  registry::Key key;
  return registry::openKey(Root::ClassesRoot, path, key) == 0;
}

// Lower-case input comes back in upper case, and parsing that text again gives an equal
// identifier. The refused texts cover the empty string, empty or missing braces, one digit too
// few, a plus sign in place of a hyphen, the non-hex letter G and a hyphen one place too late.
TEST(GuidTest, ReadsAndWritesBracedText) {
  const auto guid = Guid::parse("{e9c5f8f2-7ced-491b-8170-e67442f17366}");
  ASSERT_TRUE(guid.has_value());
  EXPECT_EQ(guid->toString(), "{E9C5F8F2-7CED-491B-8170-E67442F17366}");
  EXPECT_EQ(Guid::parse(guid->toString()), guid);
  EXPECT_TRUE(Guid().isNull());
  for (const char* bad :
       {"", "{}", "E9C5F8F2-7CED-491B-8170-E67442F17366", "{E9C5F8F2-7CED-491B-8170-E67442F1736}",
        "{E9C5F8F2+7CED-491B-8170-E67442F17366}", "{G9C5F8F2-7CED-491B-8170-E67442F17366}",
        "{E9C5F8F27-CED-491B-8170-E67442F17366}"}) {
    EXPECT_FALSE(Guid::parse(bad).has_value()) << bad;
  }
}

TEST(VariantTest, ConvertsLikeLateBoundCallers) {
  // Automation represents true as -1, not 1, so code that tests the integer against 1 would get it
  // wrong.
  EXPECT_EQ(Variant::fromBool(true).intValue(), -1);
  EXPECT_EQ(Variant::fromBool(false).intValue(), 0);
  EXPECT_EQ(Variant::fromString(u"42").toInt32(), 42);
  EXPECT_EQ(Variant::fromString(u" -7 ").toInt32(), -7);
  // Both 2.5 and 3.5 lie halfway between two integers and go to the even one, 2 and 4. Rounding
  // halves up would give 3 for the first.
  EXPECT_EQ(Variant::fromDouble(2.5).toInt32(), 2) << "halves round to even";
  EXPECT_EQ(Variant::fromDouble(3.5).toInt32(), 4);
  EXPECT_FALSE(Variant::fromString(u"abc").toInt32().has_value());
  // 1e12 is beyond the 32-bit range, and 40000 is above the 16-bit maximum of 32767. Both give no
  // value instead of a cut-off number.
  EXPECT_FALSE(Variant::fromDouble(1e12).toInt32().has_value());
  EXPECT_FALSE(Variant::fromInt32(40000).toInt16().has_value());
  EXPECT_EQ(Variant::fromInt32(12).toString(), u"12");
  EXPECT_EQ(Variant::fromBool(true).toString(), u"True");
  // An empty value does convert, to empty text and to 0, unlike the text "abc" above, which gives
  // no number at all.
  EXPECT_EQ(Variant().toString(), u"");
  EXPECT_EQ(Variant().toInt32(), 0);
  EXPECT_EQ(Variant::fromString(u"True").toBool(), true);
  EXPECT_EQ(Variant::fromUtf8("Ключ 日本").toUtf8(), "Ключ 日本");
}

// A dispatch object over the peer's member table whose members only record that they were reached.
// The tests read calls to see how many invocations got past the base class's checks, and lastKind
// to see which kind it settled on.
class TableObject : public TableDispatch {
 public:
  TableObject() : TableDispatch(test::kPeerMembers) {}
  int calls = 0;
  DispatchKind lastKind = DispatchKind::method;

 protected:
  HResult invokeMember(const Member&, DispatchKind kind, std::vector<Variant>&, Variant*) override {
    ++calls;
    lastKind = kind;
    return kOk;
  }
};

TEST(MemberTableTest, LooksUpNamesIgnoringCaseAndChecksCalls) {
  TableObject object;
  DispId id = 0;
  EXPECT_EQ(getIdOfName(object, "text", &id), kOk);
  EXPECT_EQ(id, test::Text);
  EXPECT_EQ(getIdOfName(object, "ASKWINDOW", &id), kOk);
  EXPECT_EQ(id, test::AskWindow);
  EXPECT_EQ(getIdOfName(object, "Nothing", &id), kUnknownName);
  // The failed lookup has to reset id, which still held AskWindow's number from the lookup before.
  EXPECT_EQ(id, kUnknownDispId);

  std::vector<Variant> none;
  std::vector<Variant> one{Variant::fromInt32(1)};
  Variant result;
  EXPECT_EQ(object.invoke(99, DispatchKind::method, none, &result), kMemberNotFound);
  EXPECT_EQ(object.invoke(test::Pid, DispatchKind::propertyGet, none, &result), kMemberNotFound)
      << "a method is no property";
  EXPECT_EQ(object.invoke(test::Pid, DispatchKind::method, none, &result), kBadParamCount);
  EXPECT_EQ(object.invoke(test::Text, DispatchKind::propertyPut, none, &result), kBadParamCount);
  // Builds a kind from raw flag bits, so the test can pass combinations and not just single kinds.
  const auto kind = [](int flags) { return static_cast<DispatchKind>(flags); };
  // Flags 2 and 4 together are refused with no argument and with one argument alike, and with the
  // same code, so the combination itself is the error and not the argument count.
  EXPECT_EQ(object.invoke(test::Text, kind(2 | 4), none, &result), kInvalidArgument);
  EXPECT_EQ(object.invoke(test::Text, kind(2 | 4), one, &result), kInvalidArgument);
  EXPECT_EQ(object.invoke(test::Text, kind(8), one, &result), kInvalidArgument);
  // Flags 1 and 2 together are an acceptable kind, but the argument count must still fit the
  // member: reading Text takes none and calling Pid takes one.
  EXPECT_EQ(object.invoke(test::Text, kind(1 | 2), one, &result), kBadParamCount);
  EXPECT_EQ(object.invoke(test::Pid, kind(1 | 2), none, &result), kBadParamCount);
  // None of the nine refused calls above may reach invokeMember.
  EXPECT_EQ(object.calls, 0);
  EXPECT_EQ(object.invoke(test::Pid, DispatchKind::method, one, &result), kOk);
  EXPECT_EQ(object.invoke(test::Text, DispatchKind::propertyPut, one, &result), kOk);
  // With flags 1 and 2 both set, the member decides: Text is a property and runs as propertyGet,
  // while Pid is a method and runs as method.
  EXPECT_EQ(object.invoke(test::Text, kind(1 | 2), none, &result), kOk);
  EXPECT_EQ(object.lastKind, DispatchKind::propertyGet);
  EXPECT_EQ(object.invoke(test::Pid, kind(1 | 2), one, &result), kOk);
  EXPECT_EQ(object.lastKind, DispatchKind::method);
  EXPECT_EQ(object.calls, 4);
}

// Registers two trees, a class key below a shared root and a program key of its own, then
// unregisters them twice. Keys that the script does not name are planted before and after
// registration to show which of them are swept away and which stay.
TEST(RegistryScriptTest, RewritesWholeKeysAndKeepsWhatItMustNotRemove) {
  RegistryScript script;
  ScriptKey classKey("{6A1F3C2E-9B7D-4E51-A0C8-2D4B6E8F1A35}", "Test Class",
                     {ScriptKey("LocalServer32", "/bin/x"), ScriptKey("Programmable")});
  // Both builders change classKey in place and return it, which is why they can be chained here
  // and the key moved into its parent afterwards.
  classKey.value("AppID", "{1}").deletedBeforeWrite();
  ScriptKey root("KvnScriptRoot", std::nullopt, {std::move(classKey)});
  script.keys.push_back(std::move(root.neverRemoved()));
  script.keys.push_back(ScriptKey("KvnScript.Prog", "Test Class", {ScriptKey("CLSID", "{1}")}));

  // Plays the part of a leftover from an earlier registration. The script does not name it, so it
  // disappears only if the class key is deleted as a whole before it is written.
  registry::Key stale;
  ASSERT_EQ(
      registry::createKey(Root::ClassesRoot,
                          "KvnScriptRoot\\{6A1F3C2E-9B7D-4E51-A0C8-2D4B6E8F1A35}\\Stale", stale),
      0u);
  ASSERT_EQ(registerScript(script), 0u);
  const std::string classPath = "KvnScriptRoot\\{6A1F3C2E-9B7D-4E51-A0C8-2D4B6E8F1A35}";
  EXPECT_EQ(readDefault(classPath), "Test Class");
  EXPECT_EQ(readDefault(classPath + "\\LocalServer32"), "/bin/x");
  // A script key without default text is created, but no default value is written for it, not even
  // an empty one.
  EXPECT_EQ(readDefault(classPath + "\\Programmable"), "<no default>");
  EXPECT_FALSE(keyExists(classPath + "\\Stale")) << "the class key is rewritten whole";
  EXPECT_EQ(readDefault("KvnScript.Prog\\CLSID"), "{1}");

  // A key of someone else below the never-removed root survives unregistration.
  registry::Key other;
  ASSERT_EQ(registry::createKey(Root::ClassesRoot, "KvnScriptRoot\\Other", other), 0u);
  EXPECT_EQ(unregisterScript(script), 0u);
  EXPECT_FALSE(keyExists(classPath));
  EXPECT_FALSE(keyExists("KvnScript.Prog"));
  EXPECT_TRUE(keyExists("KvnScriptRoot\\Other"));
  // The never-removed root still opens, but the class key below it and the program key are gone.
  // removeKey counts a missing key as success, so the result stays 0.
  EXPECT_EQ(unregisterScript(script), 0u) << "unregistering twice is no failure";
}

// A type of its own, so that the dynamic_cast below can tell the factory's object from a proxy.
class LocalObject : public TableObject {};

// Activation in-process needs two things: registry entries that lead from the name to the class,
// and a live registration whose factory makes the object. The test sets up both, then takes the
// factory away and leaves the entries.
TEST(ActivationTest, InProcessClassIsMadeByItsProgId) {
  const Guid clsid = Guid::fromText("{0B7E7C1A-52B4-4F0E-9C1D-7A3E5F9B2C61}");
  ClassDescription description{clsid, "Local Class", "KvnTest.Local.1", "KvnTest.Local",
                               "",    std::nullopt,  std::nullopt};
  ASSERT_EQ(registerScript(classScript(description)), 0u);
  EXPECT_TRUE(isClassRegistered("KvnTest.Local"));

  // The factory captures this by reference, so it is declared before the registration and outlives
  // it.
  int made = 0;
  auto registration = std::make_unique<ClassObjectRegistration>(
      clsid,
      [&]() -> DispatchPtr {
        ++made;
        return std::make_shared<LocalObject>();
      },
      ClassScope::inProcess);
  DispatchPtr object;
  EXPECT_EQ(createObject("KvnTest.Local", &object), kOk) << "found through CurVer";
  EXPECT_NE(dynamic_cast<LocalObject*>(object.get()), nullptr) << "no proxy in-process";
  // The versioned name works as well, whatever its letter case. Each creation runs the factory
  // again, which brings made to 2.
  EXPECT_EQ(createObject("kvntest.local.1", &object), kOk);
  EXPECT_EQ(made, 2);

  // The name still resolves through the registry and only the factory is gone, hence
  // kClassNotRegistered and a cleared pointer. A name without entries gives kInvalidProgId
  // instead.
  registration.reset();
  EXPECT_EQ(createObject("KvnTest.Local", &object), kClassNotRegistered);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(createObject("KvnTest.Nothing", &object), kInvalidProgId);
}

// Registers the helper server's class with the given server command.
void registerPeer(const std::string& command) {
  ClassDescription description{Guid::fromText(test::kPeerClsid),
                               "Peer Class",
                               "KvnTest.Peer",
                               "",
                               command,
                               std::nullopt,
                               std::nullopt};
  // A failed ASSERT in a helper returns from the helper only; the test is marked as failed but
  // goes on.
  ASSERT_EQ(registerScript(classScript(description)), 0u);
}

// Pid writes its answer into its argument: a 0 goes out, and after the call args[0] holds the
// server's process id, because the proxy swaps in the argument list that came back. A value that
// does not convert gives 0.
int32_t serverPid(Dispatch& object) {
  std::vector<Variant> args{Variant::fromInt32(0)};
  EXPECT_EQ(callMethod(object, test::Pid, args), kOk);
  return args[0].toInt32().value_or(0);
}

// Kills the server and waits up to 30 seconds for it to end, so that the next step does not meet a
// process that is still going down. A process that cannot be opened is passed over.
void endServer(int32_t pid) {
  system::Process process;
  if (system::openProcess(pid, system::kProcessAllAccess, false, process) == 0) {
    process.terminate(0);
    process.wait(30s);
  }
}

TEST(LocalServerTest, StartsTheServerAndCallsItsObject) {
  registerPeer(PEER_SERVER_PROGRAM);
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  const int32_t pid = serverPid(*object);
  EXPECT_GT(pid, 0);
  // A different process id shows that the object lives outside the test's own process.
  EXPECT_NE(pid, system::currentProcessId());

  // Mixes Cyrillic, Japanese and a character beyond U+FFFF, which takes two UTF-16 units, so the
  // comparison below covers the whole way to the server and back.
  const std::u16string text = u"Ключ — 日本語 ✓ \U0001F3AC";
  EXPECT_EQ(putProperty(*object, test::Text, Variant::fromString(text)), kOk);
  EXPECT_EQ(putProperty(*object, test::Number, Variant::fromInt32(-123456)), kOk);
  Variant value;
  EXPECT_EQ(getProperty(*object, test::Text, &value), kOk);
  EXPECT_EQ(value, Variant::fromString(text));
  EXPECT_EQ(getProperty(*object, test::Number, &value), kOk);
  EXPECT_EQ(value.toInt32(), -123456);
  DispId id = 0;
  EXPECT_EQ(getIdOfName(*object, "NUMBER", &id), kOk);
  EXPECT_EQ(id, test::Number);
  EXPECT_EQ(getIdOfName(*object, "Missing", &id), kUnknownName);
  std::vector<Variant> none;
  // The proxy does not check member ids itself; this code is the server's answer, passed on
  // unchanged.
  EXPECT_EQ(object->invoke(77, DispatchKind::method, none, &value), kMemberNotFound);

  // A second object comes from the server that is already running.
  DispatchPtr second;
  ASSERT_EQ(createObject(test::kPeerProgId, &second), kOk);
  EXPECT_EQ(serverPid(*second), pid);
  Variant secondText;
  EXPECT_EQ(getProperty(*second, test::Text, &secondText), kOk);
  EXPECT_EQ(secondText, Variant::fromString(u"")) << "objects keep their own state";

  endServer(pid);
  // The first call discovers that the server is gone; the second meets a proxy already marked as
  // broken. Both must fail rather than wait.
  EXPECT_TRUE(failed(getProperty(*object, test::Number, &value)));
  EXPECT_TRUE(failed(getProperty(*object, test::Number, &value)));
}

TEST(LocalServerTest, ServerKilledDuringACallFailsTheCallAtOnce) {
  registerPeer(PEER_SERVER_PROGRAM);
  kvn::test::TempDir dir;
  const auto marker = dir / "hang.txt";
  // Set before createObject, because the server process takes its copy of the environment when it
  // starts.
  setenv(test::kHangMarkerVariable, marker.c_str(), 1);
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  const int32_t pid = serverPid(*object);

  std::chrono::steady_clock::time_point killedAt;
  std::thread killer([&] {
    // Waits at most 3000 times 10 ms, about 30 seconds, for the marker file to get some text,
    // which tells that the server is inside the call. If none appears, the server is killed all
    // the same, so the call below cannot block for good.
    for (int i = 0; i < 3000 && kvn::test::readFile(marker).empty(); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    // Taken before the kill, so the measured time includes the kill itself and cannot come out too
    // short.
    killedAt = std::chrono::steady_clock::now();
    endServer(pid);
  });
  const HResult hr = callMethod(*object, test::Hang);
  const auto returnedAt = std::chrono::steady_clock::now();
  // Joined before killedAt is read, because the other thread writes it.
  killer.join();
  unsetenv(test::kHangMarkerVariable);
  EXPECT_EQ(hr, kServerDied);
  EXPECT_LT(returnedAt - killedAt, 1s);
  Variant value;
  // The death was already reported by the call above, so the proxy now answers kDisconnected
  // without contacting the server.
  EXPECT_EQ(getProperty(*object, test::Number, &value), kDisconnected);
}

// One thread stays inside Modal, whose loop in the server runs until the window gets kEndModal,
// while a second thread sends a property put. The put has to wait until the Modal call is over,
// yet the window message must get through in the meantime.
TEST(LocalServerTest, CallsWaitForAModalLoopInsideACallWhileWindowsAreServed) {
  registerPeer(PEER_SERVER_PROGRAM);
  kvn::test::TempDir dir;
  const auto marker = dir / "modal.txt";
  setenv(test::kHangMarkerVariable, marker.c_str(), 1);
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  // The running server keeps the environment it was started with, so the variable can be removed
  // here already.
  unsetenv(test::kHangMarkerVariable);
  const int32_t pid = serverPid(*object);

  // Starts as a failure, so a call that never stores its result cannot pass for a success.
  HResult modalResult = kFail;
  std::thread modal([&] { modalResult = callMethod(*object, test::Modal); });
  for (int i = 0; i < 3000 && kvn::test::readFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  HResult putResult = kFail;
  std::thread put([&] { putResult = putProperty(*object, test::Number, Variant::fromInt32(5)); });
  // Give the put time to arrive; it must still be held back when the modal loop ends, so the
  // helper's window answers the number from before the put.
  std::this_thread::sleep_for(300ms);
  const auto window = windows::findWindow(test::kPeerWindowClass, nullptr);
  EXPECT_FALSE(window.isNull());
  if (window.isNull())
    endServer(pid);  // lets the waiting calls end
  // An answer of 5 would mean that the put had run inside the modal loop.
  EXPECT_EQ(windows::sendMessage(window, test::kEndModal, 0, 0), 0);
  modal.join();
  put.join();
  EXPECT_EQ(modalResult, kOk);
  EXPECT_EQ(putResult, kOk);
  Variant value;
  // The put was held back but not lost: once both calls have returned, the number is 5.
  EXPECT_EQ(getProperty(*object, test::Number, &value), kOk);
  EXPECT_EQ(value.toInt32(), 5);
  endServer(pid);
}

// The server sends a window message back to this process while the test is still waiting for
// AskWindow. The 7 goes out as the argument, the window answers three times that, and 21 returns
// as the call's result, so windows here must be served during an outstanding call.
TEST(LocalServerTest, ServerReachesTheCallersWindowDuringACall) {
  registerPeer(PEER_SERVER_PROGRAM);
  windows::WindowRegistration window(test::kClientWindowClass, "",
                                     [](uint32_t msg, uintptr_t wParam, intptr_t) -> intptr_t {
                                       return msg == 0x400 ? static_cast<intptr_t>(wParam) * 3 : 0;
                                     });
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  std::vector<Variant> args{Variant::fromInt32(7)};
  Variant result;
  EXPECT_EQ(callMethod(*object, test::AskWindow, args, &result), kOk);
  EXPECT_EQ(result.toInt32(), 21);
  endServer(serverPid(*object));
}

// A connection of this test to the server's endpoint, as a hostile peer would make it.
std::shared_ptr<windows::detail::Socket> rawConnection(int32_t serverPid) {
  // Gives null when no address is found for the process id, and otherwise whatever connectTo
  // returns, so callers check the pointer before they use its fd.
  const auto server = windows::processAddress(serverPid);
  return server ? windows::detail::connectTo(*server) : nullptr;
}

// Sends one object request on a raw connection; its answer, or nothing.
std::optional<std::string> rawCall(int fd, const std::string& request) {
  using windows::detail::Frame;
  using windows::detail::FrameKind;
  // A failed write and a missing answer both end as nullopt; the caller cannot tell them apart.
  if (!windows::detail::writeFrame(fd, Frame{FrameKind::call, windows::Channel::object, request},
                                   30000)) {
    return std::nullopt;
  }
  auto answer = windows::detail::readFrame(fd, 30000);
  return answer ? std::optional<std::string>(answer->body) : std::nullopt;
}

// Runs a call on a thread of its own and waits for it, bounded, so a server that does not answer
// fails the test instead of hanging it.
bool answeredWithin(std::chrono::seconds bound, std::function<HResult()> call) {
  // Shared with the thread, because the detached thread may still be running when the bound
  // expires and this function has returned; a local promise would be gone by then.
  auto done = std::make_shared<std::promise<HResult>>();
  auto answer = done->get_future();
  std::thread([done, call] { done->set_value(call()); }).detach();
  // get() is evaluated only when the future is ready, so it cannot block. A late answer and a
  // result other than kOk both count as false.
  return answer.wait_for(bound) == std::future_status::ready && answer.get() == kOk;
}

TEST(LocalServerTest, APeerThatNeverReadsItsAnswerHoldsUpNobodyElse) {
  registerPeer(PEER_SERVER_PROGRAM);
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  const int32_t pid = serverPid(*object);

  // The hostile peer makes an object of its own, gives it 1 Mi characters (a 2 MB answer) and
  // asks for them back without ever reading.
  auto peer = rawConnection(pid);
  ASSERT_NE(peer, nullptr);
  // Builds the same request as createOn by hand, because a proxy would keep the object's number to
  // itself and the requests below need it.
  auto created = rawCall(peer->fd, windows::WireWriter()
                                       .u8(static_cast<uint8_t>(wire::Op::create))
                                       .bytes(test::kPeerClsid)
                                       .i32(windows::thisProcess().processId)
                                       .u64(windows::thisProcess().startTime)
                                       .take());
  ASSERT_TRUE(created);
  windows::WireReader createdReader(*created);
  ASSERT_EQ(createdReader.i32(), kOk);
  const uint64_t peersObject = createdReader.u64();
  // Lays out a call as RemoteObject::invoke does: operation, object, member, kind, arguments. The
  // order has to stay in step with that method.
  const auto invoke = [&](DispatchKind kind, const std::vector<Variant>& args) {
    windows::WireWriter w;
    w.u8(static_cast<uint8_t>(wire::Op::invoke))
        .u64(peersObject)
        .i32(test::Text)
        .u16(static_cast<uint16_t>(kind));
    wire::writeVariants(w, args);
    return w.take();
  };
  // 1 << 20 is 1,048,576 characters of two bytes each, far more than a socket's usual buffers
  // hold, so the answer cannot be sent off in one go while nobody reads it.
  const std::u16string large(1 << 20, u'x');
  auto putConnection = rawConnection(pid);
  ASSERT_NE(putConnection, nullptr);
  ASSERT_TRUE(
      rawCall(putConnection->fd, invoke(DispatchKind::propertyPut, {Variant::fromString(large)})));
  auto getConnection = rawConnection(pid);  // one request a connection
  ASSERT_NE(getConnection, nullptr);
  // Only the request is written and no readFrame follows, so the answer stays unread while the
  // other client makes its calls.
  ASSERT_TRUE(windows::detail::writeFrame(
      getConnection->fd,
      windows::detail::Frame{windows::detail::FrameKind::call, windows::Channel::object,
                             invoke(DispatchKind::propertyGet, {})},
      30000));

  // Meanwhile another client's calls are answered as usual.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(answeredWithin(
        30s, [&] { return putProperty(*object, test::Number, Variant::fromInt32(i)); }))
        << "call " << i;
  }
  Variant value;
  // The loop put the values 0 to 4, so reading 4 shows that the calls took effect and were not
  // merely answered.
  EXPECT_EQ(getProperty(*object, test::Number, &value), kOk);
  EXPECT_EQ(value.toInt32(), 4);
  endServer(pid);
}

// Resident memory of a process, in KiB.
long residentKiB(int32_t pid) {
  // Linux lists the figure in the process's status file. A line such as "VmRSS:   5120 kB" gives
  // 5120: the first 6 characters are cut off, and stol skips the blanks and stops at the unit.
  // Without such a line the result is -1.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

// Sockets a process holds open.
int openSockets(int32_t pid) {
  int sockets = 0;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    // A descriptor may be closed between the listing and this read. The error is caught per entry,
    // and that entry is not counted.
    std::error_code unreadable;
    const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
    // On Linux the link of a socket reads like "socket:[12345]", so the prefix tells sockets from
    // files and pipes.
    sockets += !unreadable && target.string().rfind("socket:", 0) == 0;
  }
  return sockets;
}

TEST(LocalServerTest, FramesThatTrickleInCostOnlyWhatArrivedAndConnectionsAreCapped) {
  registerPeer(PEER_SERVER_PROGRAM);
  DispatchPtr object;
  ASSERT_EQ(createObject(test::kPeerProgId, &object), kOk);
  const int32_t pid = serverPid(*object);
  // Both baselines are taken after the first call has been answered, so the cost of starting up
  // does not count as growth.
  const long before = residentKiB(pid);
  const int socketsBefore = openSockets(pid);

  // Twelve connections announce frames of 64 MiB and send a few bytes of each.
  const unsigned char announce[] = {0x00, 0x00, 0x00, 0x04, 1, 1, 2, 3, 0, 0, 0};
  // Holds the sockets so that the connections stay open until clear() is called below.
  std::vector<std::shared_ptr<windows::detail::Socket>> trickling;
  for (int i = 0; i < 12; ++i) {
    auto connection = rawConnection(pid);
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(::send(connection->fd, announce, sizeof announce, MSG_NOSIGNAL),
              static_cast<ssize_t>(sizeof announce));
    trickling.push_back(connection);
  }
  // The server still answers, and has not made room for the frames announced.
  EXPECT_TRUE(answeredWithin(
      30s, [&] { return putProperty(*object, test::Number, Variant::fromInt32(7)); }));
  const long after = residentKiB(pid);
  // Twelve announced frames of 64 MiB come to 768 MiB. The growth allowed is 65536 KiB, the size
  // of a single one, so filling even one frame's room in advance would show.
  EXPECT_LT(after - before, 64 * 1024) << "KiB grown: " << after - before;

  // One process may hold only so many connections at once (16): the next one is closed at once,
  // while the earlier ones still wait for their frames.
  for (int i = 12; i < 16; ++i) {
    auto connection = rawConnection(pid);
    ASSERT_NE(connection, nullptr);
    ::send(connection->fd, announce, sizeof announce, MSG_NOSIGNAL);
    trickling.push_back(connection);
  }
  // Twelve connections and then four more are open by now, so this is the seventeenth.
  auto beyond = rawConnection(pid);
  ASSERT_NE(beyond, nullptr);
  pollfd entry{beyond->fd, POLLIN, 0};
  char byte = 0;
  EXPECT_EQ(::poll(&entry, 1, 20000), 1);
  // Reading 0 bytes means that the other side has closed the connection; an answer would give 1,
  // and a connection still open without data would give -1.
  EXPECT_EQ(::recv(beyond->fd, &byte, 1, MSG_DONTWAIT), 0) << "closed by the server";
  pollfd first{trickling.front()->fd, POLLIN, 0};
  // A timeout of 0 only looks and does not wait. Data or a close would both make the socket
  // readable, so 0 shows that neither has happened.
  EXPECT_EQ(::poll(&first, 1, 0), 0) << "the first connection still waits for its frame";
  trickling.clear();
  // The server sees the ends on its connections' own threads: the next call is made once it
  // has closed them, or it could still count against the cap.
  for (int i = 0; i < 3000 && openSockets(pid) > socketsBefore; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(answeredWithin(30s, [&] {
    return putProperty(*object, test::Number, Variant::fromInt32(8));
  })) << "the closed connections are given back";
  endServer(pid);
}

// Two ways for a server to fail: /bin/true starts but ends without publishing the class, and the
// second path names no program that could be started. The caller gets kServerExecFailure in both
// cases.
TEST(LocalServerTest, ServerThatNeverPublishesItsClassFails) {
  registerPeer("/bin/true");
  DispatchPtr object;
  EXPECT_EQ(createObject(test::kPeerProgId, &object), kServerExecFailure);
  registerPeer("/nonexistent/program");
  EXPECT_EQ(createObject(test::kPeerProgId, &object), kServerExecFailure);
}

}  // namespace
}  // namespace kvn::com
