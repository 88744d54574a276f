// The window directory within one process and across processes (a helper process publishes a
// window and answers messages).
#include "platform/windows/window_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "platform/system/process.h"
#include "platform/windows/endpoint.h"
#include "platform/windows/tests/peer_messages.h"
#include "tests/support/temp_dir.h"

namespace kvn::windows {
namespace {

using namespace std::chrono_literals;

intptr_t echo(uint32_t, uintptr_t wParam, intptr_t) {
  return static_cast<intptr_t>(wParam);
}

TEST(WindowIdTest, PrintsAndReadsBack) {
  const WindowId id{1234, 7};
  EXPECT_EQ(id.toString(), "1234:7");
  EXPECT_EQ(WindowId::fromString("1234:7"), id);
  EXPECT_EQ(WindowId().toString(), "null");
  EXPECT_TRUE(WindowId::fromString("null")->isNull());
  for (const char* bad : {"", "12", "12:", ":3", "a:1", "1:2x", "-4:1"}) {
    EXPECT_FALSE(WindowId::fromString(bad).has_value()) << bad;
  }
}

TEST(WindowDirectoryTest, FindsByClassAndCaptionNewestFirst) {
  WindowRegistration older("KvnTestForm", "", echo);
  WindowRegistration named("KvnTestForm", "Korvane Wizard", echo);
  WindowRegistration newer("KvnTestForm", "", echo);
  WindowRegistration other("KvnOtherClass", "", echo);

  EXPECT_EQ(findWindow("KvnTestForm", ""), newer.id());
  EXPECT_EQ(findWindow("KvnTestForm", "Korvane Wizard"), named.id());
  EXPECT_EQ(findWindow("KvnTestForm", kAnyName), newer.id());
  EXPECT_EQ(findWindow(kAnyName, ""), other.id());
  EXPECT_EQ(findWindow(kAnyName, "Korvane Wizard"), named.id());
  EXPECT_TRUE(findWindow("KvnTestForm", "korvane wizard").isNull()) << "captions compare exactly";
  EXPECT_TRUE(findWindow("NoSuchClass", kAnyName).isNull());

  older.bringToTop();
  EXPECT_EQ(findWindow("KvnTestForm", ""), older.id());
}

TEST(WindowDirectoryTest, CaptionChangesAndRemovalAreSeen) {
  WindowId id;
  {
    WindowRegistration window("KvnTestForm", "0 % copied", echo);
    id = window.id();
    EXPECT_TRUE(isWindow(id));
    EXPECT_EQ(windowProcessId(id), static_cast<int32_t>(getpid()));
    EXPECT_EQ(windowClassName(id), "KvnTestForm");
    EXPECT_EQ(windowNativeHandle(id), 0u);
    window.setNativeHandle(0x3a00007);
    EXPECT_EQ(windowNativeHandle(id), 0x3a00007u);
    window.setCaption("50 % copied");
    EXPECT_EQ(windowCaption(id), "50 % copied");
    EXPECT_TRUE(findWindow("KvnTestForm", "0 % copied").isNull());
    EXPECT_TRUE(setWindowCaption(id, "done"));
    EXPECT_EQ(window.caption(), "done");
    EXPECT_EQ(sendMessage(id, 0x400, 42, 0), 42);
  }
  EXPECT_FALSE(isWindow(id));
  EXPECT_FALSE(windowCaption(id).has_value());
  EXPECT_EQ(sendMessage(id, 0x400, 42, 0), 0);
  EXPECT_FALSE(setWindowCaption(id, "x"));
  EXPECT_TRUE(findWindow("KvnTestForm", kAnyName).isNull());
}

// A helper process with one window of a class unique to the test.
class PeerWindow {
 public:
  PeerWindow(const std::string& className, const std::string& caption,
             const std::string& marker = "")
      : className_(className) {
    const auto error = system::startProcess(
        std::vector<std::string>{WINDOW_PEER_PROGRAM, className, caption, marker}, {}, process_);
    EXPECT_EQ(error, 0u);
    // Bounded wait for the helper to publish its window.
    for (int i = 0; i < 1000 && id_.isNull(); ++i) {
      id_ = findWindow(className.c_str(), kAnyName);
      if (id_.isNull())
        std::this_thread::sleep_for(10ms);
    }
  }
  ~PeerWindow() {
    if (process_.isOpen() && !process_.hasEnded())
      process_.terminate(0);
  }
  WindowId id() const { return id_; }
  system::Process& process() { return process_; }

 private:
  std::string className_;
  system::Process process_;
  WindowId id_;
};

TEST(WindowDirectoryAcrossProcessesTest, FindsSendsAndSetsCaption) {
  kvn::test::TempDir dir;
  const auto marker = dir / "marker.txt";
  PeerWindow peer("KvnPeerA", "Korvane Wizard", marker.string());
  ASSERT_FALSE(peer.id().isNull());
  EXPECT_EQ(findWindow("KvnPeerA", "Korvane Wizard"), peer.id());
  EXPECT_EQ(windowProcessId(peer.id()), peer.process().id());

  EXPECT_EQ(sendMessage(peer.id(), test::kDouble, 21, 0), 42);
  // The send returns only after the receiver has handled the message.
  EXPECT_EQ(sendMessage(peer.id(), test::kWriteMarker, 5, 0), 1);
  EXPECT_EQ(kvn::test::readFile(marker), "handled 5");

  EXPECT_TRUE(setWindowCaption(peer.id(), "renamed"));
  EXPECT_EQ(windowCaption(peer.id()), "peer: renamed");
  EXPECT_EQ(findWindow("KvnPeerA", "peer: renamed"), peer.id());
}

TEST(WindowDirectoryAcrossProcessesTest, ReceiverMayCallBackWhileTheSenderWaits) {
  WindowRegistration sender(test::kSenderClass, "", echo);
  std::vector<uintptr_t> seen;
  WindowRegistration doubler(test::kSenderClass, "doubler",
                             [&](uint32_t msg, uintptr_t wParam, intptr_t) -> intptr_t {
                               seen.push_back(wParam);
                               return msg == test::kDouble ? static_cast<intptr_t>(wParam) * 2 : 0;
                             });
  PeerWindow peer("KvnPeerB", "");
  ASSERT_FALSE(peer.id().isNull());
  // The helper sends kDouble to the newest sender-class window (doubler) and adds 1.
  EXPECT_EQ(sendMessage(peer.id(), test::kCallBack, 10, 0), 21);
  EXPECT_EQ(seen, std::vector<uintptr_t>{10});
}

TEST(WindowDirectoryAcrossProcessesTest, PostIsHandledLater) {
  kvn::test::TempDir dir;
  const auto marker = dir / "marker.txt";
  PeerWindow peer("KvnPeerC", "", marker.string());
  ASSERT_FALSE(peer.id().isNull());
  EXPECT_TRUE(postMessage(peer.id(), test::kWriteMarker, 9, 0));
  for (int i = 0; i < 1000 && kvn::test::readFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(kvn::test::readFile(marker), "handled 9");
  EXPECT_TRUE(postMessage(peer.id(), test::kQuit, 0, 0));
  EXPECT_EQ(peer.process().wait(30s), 0u);
  EXPECT_EQ(peer.process().exitCode(), 0);
  EXPECT_FALSE(isWindow(peer.id()));
}

TEST(WindowDirectoryAcrossProcessesTest, KilledProcessWindowsAreGone) {
  PeerWindow peer("KvnPeerD", "");
  ASSERT_FALSE(peer.id().isNull());
  const WindowId id = peer.id();
  ASSERT_EQ(peer.process().terminate(0), 0u);
  ASSERT_EQ(peer.process().wait(30s), 0u);
  EXPECT_TRUE(findWindow("KvnPeerD", kAnyName).isNull());
  EXPECT_FALSE(isWindow(id));
  EXPECT_EQ(windowProcessId(id), 0);
  EXPECT_EQ(sendMessage(id, test::kDouble, 1, 0), 0);
  EXPECT_FALSE(postMessage(id, test::kDouble, 1, 0));
}

}  // namespace
}  // namespace kvn::windows
