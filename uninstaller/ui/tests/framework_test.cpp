// The window and dialog framework: messages reaching a window object's operations, the
// frame window ending the loop, and dialog handlers made, called and deleted by the router.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/shell.h"
#include "platform/win32ui/window.h"
#include "uninstaller/thread/app_exception.h"
#include "uninstaller/ui/dialog_handler.h"
#include "uninstaller/ui/window.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;
namespace automation = kvn::win32ui::automation;

// The fixture registers this class name before each of its tests, and every window made there is
// created by it.
constexpr const char* kClass = "UninstallerUiFrameworkTest";

// Notes each operation as a line of text in `calls`, so a test can compare the order and the
// arguments in one go. The list belongs to the object, not to the window, and can still be read
// once the window is gone.
class RecordingWindow : public FrameWindow {
 public:
  explicit RecordingWindow(bool create = true) : create_(create) {}
  // The return value decides the creation: with `create_` false, Create fails and leaves no
  // window.
  bool OnCreate() override {
    calls.push_back("create");
    return create_;
  }
  void OnDestroy() override {
    calls.push_back("destroy");
    // The base call has to stay, because the loop test relies on the frame window's own handling
    // to end the message loop.
    FrameWindow::OnDestroy();
  }
  void OnSize(int width, int height) override {
    calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }
  void OnCommand(int id, ui::LPARAM lParam) override {
    calls.push_back("command " + std::to_string(id) + " " + std::to_string(lParam));
  }
  bool OnNotify(ui::WPARAM, ui::LPARAM lParam, ui::LRESULT& result) override {
    calls.push_back("notify");
    // One more than lParam, so the test can tell that this value travels back as SendMessage's
    // return value and is not just a default zero.
    result = lParam + 1;
    return true;
  }
  std::vector<std::string> calls;

 private:
  bool create_;
};

class UninstallerUiFrameworkTest : public testing::Test {
 protected:
  void SetUp() override {
    WindowClass windowClass(ui::CS_HREDRAW | ui::CS_VREDRAW, kClass, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
    windowClass.Register();
  }
  // Without this the next test's SetUp would register a name that is still taken, which raises, as
  // RegisteringAClassTwiceRaises shows.
  void TearDown() override { ui::UnregisterClass(kClass, nullptr); }
};

TEST_F(UninstallerUiFrameworkTest, MessagesReachTheBoundObject) {
  RecordingWindow object;
  ASSERT_TRUE(object.Create(0, kClass, "Hub", 0, 0, 200, 46, nullptr, nullptr));
  ASSERT_NE(object.window, nullptr);
  // The window's user data holds the object's address as a Window pointer, hence the cast to the
  // base type and not to RecordingWindow.
  EXPECT_EQ(reinterpret_cast<Window*>(ui::GetWindowLongPtr(object.window, ui::GWLP_USERDATA)),
            &object);
  // Looks at the first entry only, since creating a window may bring further calls such as a size.
  // The list is then cleared so that the comparison below can be exact.
  EXPECT_EQ(object.calls.front(), "create");
  object.calls.clear();

  // A registered number arrives as a command with its lParam (wParam is not passed on), a
  // menu command with its item id and 0.
  EXPECT_EQ(ui::SendMessage(object.window, 1030, 99, 7), 0);
  EXPECT_EQ(ui::SendMessage(object.window, ui::WM_COMMAND, ui::MAKEWPARAM(32775, 0), 0), 0);
  ui::NMHDR header;
  EXPECT_EQ(ui::SendMessage(object.window, ui::WM_NOTIFY, 5, reinterpret_cast<ui::LPARAM>(&header)),
            reinterpret_cast<ui::LPARAM>(&header) + 1);
  EXPECT_EQ(object.calls,
            (std::vector<std::string>{"command 1030 7", "command 32775 0", "notify"}));
}

TEST_F(UninstallerUiFrameworkTest, CreationRefusedByOnCreateFails) {
  RecordingWindow object(false);
  EXPECT_FALSE(object.Create(0, kClass, "Hub", 0, 0, 200, 46, nullptr, nullptr));
  EXPECT_EQ(object.window, nullptr);
  // The list is compared whole: after a refused creation no "destroy" may reach the object.
  EXPECT_EQ(object.calls, std::vector<std::string>{"create"});
}

TEST_F(UninstallerUiFrameworkTest, ClosingTheFrameEndsTheLoopWithZero) {
  RecordingWindow object;
  ASSERT_TRUE(object.Create(0, kClass, "Hub", 0, 0, 200, 46, nullptr, nullptr));
  // A copy of the handle, because `object.window` is null after the destruction and IsWindow still
  // has to be asked about the old one.
  ui::HWND window = object.window;
  ui::PostMessage(window, 1032, 0, 0);
  ui::PostMessage(window, ui::WM_CLOSE, 0, 0);
  ui::MSG message;
  int dispatched = 0;
  // GetMessage answers 0 for WM_QUIT but still fills in `message`, which is why it can be examined
  // after the loop. The bound of 100 stops a run that keeps receiving messages without a quit.
  while (ui::GetMessage(&message, nullptr, 0, 0) == ui::TRUE && dispatched < 100) {
    ui::DispatchMessage(&message);
    ++dispatched;
  }
  EXPECT_EQ(message.message, ui::WM_QUIT);
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(object.window, nullptr);
  EXPECT_FALSE(ui::IsWindow(window));
  EXPECT_EQ(object.calls.back(), "destroy");
}

TEST_F(UninstallerUiFrameworkTest, DestroyingTheObjectDestroysItsWindow) {
  ui::HWND window = nullptr;
  {
    // The inner scope ends the object's life before the check, so only its destructor can have
    // removed the window.
    Window object;
    ASSERT_TRUE(object.Create(0, kClass, "Hub", 0, 0, 200, 46, nullptr, nullptr));
    window = object.window;
  }
  EXPECT_FALSE(ui::IsWindow(window));
}

TEST_F(UninstallerUiFrameworkTest, RegisteringAClassTwiceRaises) {
  WindowClass again(0, kClass, nullptr, nullptr, nullptr, nullptr, nullptr);
  try {
    // SetUp has already registered the name, so this single call is the second registration.
    again.Register();
    FAIL() << "no exception";
  } catch (const WinException& error) {
    EXPECT_STREQ(error.message, "RegisterClassEx");
    EXPECT_EQ(error.code, static_cast<std::int32_t>(ui::ERROR_CLASS_ALREADY_EXISTS));
  }
}

// A handler that records its calls, ends the dialog on 100 and refuses everything else.
struct Record {
  // Kept outside the handler, because the router deletes the handler before the test reads the
  // results.
  std::vector<std::string> calls;
  // A count and not a flag, so that a handler never deleted (0) differs from one deleted once (1).
  int deleted = 0;
};

class RecordingHandler : public DialogHandler {
 public:
  // The record is borrowed and must outlive the handler. The first entry also tells whether the
  // dialog window already existed when the handler was made.
  RecordingHandler(Record* record, ui::HWND dialog) : DialogHandler(nullptr), record_(record) {
    record_->calls.push_back(dialog != nullptr ? "made" : "made without dialog");
  }
  ~RecordingHandler() override { ++record_->deleted; }
  bool OnInitDialog(ui::HWND) override {
    record_->calls.push_back("init");
    return true;
  }
  bool OnCommand(ui::HWND dialog, int id, int code) override {
    record_->calls.push_back("command " + std::to_string(id) + " " + std::to_string(code));
    if (id == 100) {
      // The second argument becomes the return value of DialogBoxIndirectParam.
      ui::EndDialog(dialog, 4242);
      return true;
    }
    return false;
  }
  bool OnNotify(ui::HWND, ui::WPARAM, ui::LPARAM) override { return false; }
  void OnDestroy(ui::HWND) override { record_->calls.push_back("destroy"); }
  void OnTimer(ui::HWND, ui::UINT_PTR timer) override {
    record_->calls.push_back("timer " + std::to_string(timer));
  }

 private:
  Record* record_;
};

// Makes handlers of type H that record into one Record.
template <typename H>
class RecordingFactory : public DialogFactory {
 public:
  explicit RecordingFactory(Record* record) : DialogFactory(nullptr), record_(record) {}
  // Ownership passes to the caller; the factory keeps no pointer to the handler. H needs a
  // constructor taking a record and a dialog, which the derived handlers inherit.
  DialogHandler* Create(ui::HWND dialog) override { return new H(record_, dialog); }

 private:
  Record* record_;
};

ui::DialogTemplate SmallDialog() {
  ui::DialogTemplate dialog;
  dialog.title = "Framework";
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  dialog.cx = 160;
  dialog.cy = 60;
  dialog.items = {
      {100, ui::WC_BUTTON, "End", ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP, 0, 50, 36, 56, 14}};
  return dialog;
}

TEST(UninstallerUiDialogRouterTest, HandlerIsMadeCalledAndDeletedOnce) {
  Record record;
  RecordingFactory<RecordingHandler> factory(&record);
  ui::HWND shown = nullptr;
  bool openAfterRefusal = false;
  ui::RECT placed;
  // Must be set before the dialog is opened: DialogBoxIndirectParam returns only when the dialog
  // has ended, so everything done to the open dialog happens in this hook.
  automation::SetModalHook([&](ui::HWND dialog) {
    shown = dialog;
    ui::GetWindowRect(dialog, &placed);
    // A command in the registered range, a refused cancel (the dialog stays), a timer.
    ui::SendMessage(dialog, ui::WM_USER + 40, ui::MAKEWPARAM(1033, 3), 0);
    // Escape reaches the handler as command 2 (IDCANCEL), for which OnCommand returns false.
    automation::PressKey(dialog, "escape");
    openAfterRefusal = ui::IsWindow(dialog) && ui::IsWindowVisible(dialog);
    ui::SendMessage(dialog, ui::WM_TIMER, 9, 0);
    // Comes last, since command 100 ends the dialog.
    automation::Click(dialog, 100);
  });
  const ui::INT_PTR result = ui::DialogBoxIndirectParam(
      nullptr, SmallDialog(), nullptr, &DialogRouter, reinterpret_cast<ui::LPARAM>(&factory));
  // The hook refers to local variables of this test, so it must not outlast them.
  automation::SetModalHook({});
  EXPECT_EQ(result, 4242);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(record.deleted, 1);
  // MAKEWPARAM(1033, 3) is split into id 1033 and code 3, while the button's click carries code 0.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"made", "init", "command 1033 3", "command 2 0",
                                                    "timer 9", "command 100 0", "destroy"}));
  // Later messages find no handler.
  ui::SendMessage(shown, ui::WM_COMMAND, 100, 0);
  EXPECT_EQ(record.deleted, 1);
}

// Keeps the recording and the ending on 100, but centres the dialog at its start instead of noting
// "init".
class CenteringHandler : public RecordingHandler {
 public:
  using RecordingHandler::RecordingHandler;
  bool OnInitDialog(ui::HWND dialog) override {
    CenterOnDesktop(dialog);
    return true;
  }
};

TEST(UninstallerUiDialogRouterTest, CenterOnDesktopPlacesTheDialogInTheMiddle) {
  Record record;
  RecordingFactory<CenteringHandler> factory(&record);
  ui::RECT desktop;
  ui::RECT placed;
  ASSERT_TRUE(ui::GetWindowRect(ui::GetDesktopWindow(), &desktop));
  automation::SetModalHook([&](ui::HWND dialog) {
    // Measured while the dialog is open, as its window is gone once the call below returns.
    ui::GetWindowRect(dialog, &placed);
    automation::Click(dialog, 100);
  });
  ui::DialogBoxIndirectParam(nullptr, SmallDialog(), nullptr, &DialogRouter,
                             reinterpret_cast<ui::LPARAM>(&factory));
  automation::SetModalHook({});
  const int width = placed.right - placed.left;
  const int height = placed.bottom - placed.top;
  EXPECT_GT(width, 0);
  // (within the few pixels of a window frame that the platform adds once the dialog shows)
  EXPECT_NEAR(placed.left, desktop.left + (desktop.right - width - desktop.left) / 2, 4);
  // For example, a desktop from 0 to 1080 and a dialog 100 high give 490, so a top from 486 to 494
  // passes.
  EXPECT_NEAR(placed.top, desktop.top + (desktop.bottom - height - desktop.top) / 2, 4);
}

// An error raised while a dialog starts leaves the dialog for the caller's error report, and
// the report's box still shows.
class RaisingHandler : public RecordingHandler {
 public:
  using RecordingHandler::RecordingHandler;
  // The exception does not come out of DialogBoxIndirectParam: the call answers -1 and the test
  // finds the error in the factory.
  bool OnInitDialog(ui::HWND) override { throw WinException(8, "Out of memory"); }
};

TEST(UninstallerUiDialogRouterTest, ErrorAtStartLeavesTheDialog) {
  Record record;
  RecordingFactory<RaisingHandler> factory(&record);
  EXPECT_EQ(ui::DialogBoxIndirectParam(nullptr, SmallDialog(), nullptr, &DialogRouter,
                                       reinterpret_cast<ui::LPARAM>(&factory)),
            -1);
  bool raised = false;
  try {
    std::rethrow_exception(factory.error);
  } catch (const WinException& error) {
    raised = std::string(error.message) == "Out of memory";
  }
  EXPECT_TRUE(raised);
  // The answer is arranged first, because MessageBox does not return until it is answered.
  automation::AnswerMessageBox(ui::IDOK);
  EXPECT_EQ(ui::MessageBox(nullptr, "Out of memory, Error 8", "Exception", ui::MB_OK), ui::IDOK);
  EXPECT_EQ(automation::FindDialog("Framework"), nullptr);
  // The handler is deleted once even though its OnInitDialog threw.
  EXPECT_EQ(record.deleted, 1);
}

}  // namespace
}  // namespace kvn::uninstaller
