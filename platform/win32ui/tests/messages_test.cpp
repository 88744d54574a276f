// Messages: a window's life in messages, a worker thread's posts and sends, timers, the quit
// message, and modal dialogs run from a worker thread or ended by the quit.
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/resources.h"
#include "platform/win32ui/window.h"

namespace kvn::win32ui {
namespace {

constexpr UINT kRecorded = WM_APP + 1;
constexpr UINT kFinish = WM_APP + 2;

struct Log {
  std::mutex lock;
  std::vector<UINT> messages;
  std::vector<WPARAM> values;  // wParam of kRecorded
  bool allOnGuiThread = true;
  bool failCreate = false;
  int quitCode = 7;
  int ticks = 0;
};

Log* logOf(HWND window) {
  return reinterpret_cast<Log*>(GetWindowLongPtr(window, GWLP_USERDATA));
}

LRESULT recorderProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log* log = logOf(window);
  if (msg == WM_NCCREATE) {
    log = static_cast<Log*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(log));
  }
  if (log == nullptr) {
    return DefWindowProc(window, msg, wParam, lParam);
  }
  {
    std::lock_guard guard(log->lock);
    log->messages.push_back(msg);
    log->allOnGuiThread = log->allOnGuiThread && OnGuiThread();
    if (msg == kRecorded) {
      log->values.push_back(wParam);
    }
  }
  switch (msg) {
    case WM_CREATE:
      return log->failCreate ? -1 : 0;
    case kRecorded:
      return static_cast<LRESULT>(wParam * 10);
    case kFinish:
      DestroyWindow(window);
      return 0;
    case WM_TIMER:
      if (++log->ticks == 3) {
        KillTimer(window, wParam);
        PostMessage(window, kFinish, 0, 0);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(log->quitCode);
      return 0;
    default:
      return DefWindowProc(window, msg, wParam, lParam);
  }
}

const char* recorderClass() {
  static const char* name = [] {
    WNDCLASSEX fields;
    fields.style = CS_HREDRAW | CS_VREDRAW;
    fields.lpfnWndProc = recorderProc;
    fields.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    fields.lpszClassName = "KvnRecorder";
    EXPECT_NE(RegisterClassEx(&fields), 0);
    return "KvnRecorder";
  }();
  return name;
}

HWND makeRecorder(Log& log) {
  return CreateWindowEx(0, recorderClass(), "Recorder", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                        200, 46, nullptr, nullptr, nullptr, &log);
}

// Runs the thread's message loop to its quit; a generous guard ends a loop that would hang.
int runLoop() {
  bool guardFired = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    guardFired = true;
    PostQuitMessage(-99);
  });
  guard.start(60000);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_FALSE(guardFired) << "the message loop did not end by itself";
  return static_cast<int>(msg.wParam);
}

TEST(Win32uiMessages, AWindowsLifeArrivesInMessages) {
  Log log;
  HWND window = makeRecorder(log);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(log.messages, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
  EXPECT_EQ(WindowText(window), "Recorder");
  // A registered message number arrives as it was sent.
  EXPECT_EQ(SendMessage(window, kRecorded, 1030, 0), 10300);
  log.messages.clear();
  ASSERT_TRUE(automation::CloseBox(window));
  EXPECT_EQ(log.messages, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SendMessage(window, kRecorded, 1, 0), 0);
  EXPECT_FALSE(PostMessage(window, kRecorded, 1, 0));
  EXPECT_EQ(runLoop(), 7);  // WM_DESTROY posted the quit

  Log refusing;
  refusing.failCreate = true;
  EXPECT_EQ(makeRecorder(refusing), nullptr);
  EXPECT_EQ(refusing.messages,
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(runLoop(), 7);
}

TEST(Win32uiMessages, MenuCommandsOfAHiddenWindowArriveAsCommands) {
  static const ResourceModule module = [] {
    ResourceModule m;
    m.menus[156] = MenuTemplate{{
        {"&File", 0, false, false, {{"E&xit", 32775, false, false, {}}}},
        {"&Edit",
         0,
         false,
         false,
         {{"&Undo", 32776, true, false, {}},
          {"", 0, false, true, {}},
          {"&Copy", 32779, true, false, {}}}},
    }};
    return m;
  }();
  HMENU menu = LoadMenu(&module, MAKEINTRESOURCE(156));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(LoadMenu(&module, MAKEINTRESOURCE(156)), menu);
  EXPECT_EQ(LoadMenu(&module, MAKEINTRESOURCE(157)), nullptr);
  Log log;
  HWND window = CreateWindowEx(0, recorderClass(), "Setwright", WS_OVERLAPPEDWINDOW, 0, 0, 200, 46,
                               nullptr, menu, &module, &log);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  log.messages.clear();
  EXPECT_FALSE(automation::ChooseMenuItem(window, 32776));  // greyed
  EXPECT_TRUE(automation::ChooseMenuItem(window, 32775));
  ASSERT_EQ(log.messages, (std::vector<UINT>{WM_COMMAND}));
  DestroyWindow(window);
  EXPECT_EQ(runLoop(), 7);
}

TEST(Win32uiMessages, WorkerPostsAndSendsReachTheWindowInOrder) {
  Log log;
  log.quitCode = 3;
  HWND window = makeRecorder(log);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> sendsWaited{true};
  std::thread worker([&] {
    for (WPARAM i = 1; i <= 30; ++i) {
      if (i % 3 == 0) {
        LRESULT answer = SendMessage(window, kRecorded, i, 0);
        std::lock_guard guard(log.lock);
        // Handled before the send returned, after everything that was posted before it.
        bool handled = answer == static_cast<LRESULT>(i * 10) && !log.values.empty() &&
                       log.values.back() == i && log.values.size() == i;
        sendsWaited = sendsWaited && handled;
      } else {
        PostMessage(window, kRecorded, i, 0);
      }
    }
    PostMessage(window, kFinish, 0, 0);
  });
  int exitCode = runLoop();
  worker.join();
  EXPECT_EQ(exitCode, 3);
  std::vector<WPARAM> expected;
  for (WPARAM i = 1; i <= 30; ++i) {
    expected.push_back(i);
  }
  EXPECT_EQ(log.values, expected);
  EXPECT_TRUE(sendsWaited);
  EXPECT_TRUE(log.allOnGuiThread);
  EXPECT_FALSE(IsWindow(window));
}

TEST(Win32uiMessages, TimersTickThroughTheQueueUntilKilled) {
  Log log;
  log.quitCode = 0;
  HWND window = makeRecorder(log);
  ASSERT_EQ(SetTimer(window, 42, 5, nullptr), 42u);
  EXPECT_EQ(SetTimer(window, 0, 5, nullptr), 0u);
  EXPECT_EQ(runLoop(), 0);
  EXPECT_EQ(log.ticks, 3);
  EXPECT_FALSE(KillTimer(window, 42));  // gone with its window
}

// A small template: a text and two buttons.
DialogTemplate questionTemplate(const char* title) {
  DialogTemplate t;
  t.title = title;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 321;
  t.cy = 71;
  t.fontFace = "SimSun";
  t.fontPointSize = 9;
  t.items = {{1009, "Static", "Remove the file?", SS_LEFT, 0, 52, 8, 259, 35},
             {1059, "Button", "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 96, 50, 56, 14},
             {1061, "Button", "Yes to &All", BS_PUSHBUTTON | WS_TABSTOP, 0, 169, 50, 56, 14},
             {1020, "msctls_progress32", "", WS_BORDER, 0, 52, 30, 200, 8}};
  return t;
}

struct HubRun {
  HWND progressDialog = nullptr;
  std::thread worker;
  INT_PTR workerAnswer = 0;
  std::vector<int> commands;
  bool questionOwnedByProgress = false;
};

HubRun* hubOf(HWND dialog) {
  return reinterpret_cast<HubRun*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
}

INT_PTR questionProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* run = reinterpret_cast<HubRun*>(lParam);
    run->questionOwnedByProgress = GetWindow(dialog, GW_OWNER) == run->progressDialog;
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == 1059 || LOWORD(wParam) == 1061)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

INT_PTR progressProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* run = reinterpret_cast<HubRun*>(lParam);
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
    run->progressDialog = dialog;
    HWND bar = GetDlgItem(dialog, 1020);
    run->worker = std::thread([run, dialog, bar] {
      static const DialogTemplate question = questionTemplate("Remove Shared File?");
      run->workerAnswer = DialogBoxIndirectParam(nullptr, question, dialog, questionProc,
                                                 reinterpret_cast<LPARAM>(run));
      SendMessage(bar, PBM_SETRANGE32, 0, 6);
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(1033, 1), 0);
      for (int tick = 1034; tick <= 1039; ++tick) {
        SendMessage(bar, PBM_STEPIT, 0, 0);
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(tick), 0);
      }
      PostMessage(dialog, WM_COMMAND, 1040, 0);
    });
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    HubRun* run = hubOf(dialog);
    int id = LOWORD(wParam);
    if (id == 1033) {
      SendDlgItemMessage(dialog, 1020, PBM_SETSTEP, HIWORD(wParam), 0);
    }
    if (id >= 1033 && id <= 1040) {
      run->commands.push_back(id);
    }
    if (id == 1040) {
      EndDialog(dialog, SendDlgItemMessage(dialog, 1020, PBM_GETPOS, 0, 0));
    }
    return id >= 1033 && id <= 1040;
  }
  return FALSE;
}

TEST(Win32uiMessages, AWorkerRunsAModalQuestionOwnedByTheUserInterfacesDialog) {
  automation::SetModalHook([](HWND dialog) {
    if (WindowText(dialog) == "Remove Shared File?") {
      automation::Click(dialog, 1061);
    }
  });
  DialogTemplate progress = questionTemplate("Remove Programs From Your Computer");
  HubRun run;
  INT_PTR stepped = DialogBoxIndirectParam(nullptr, progress, nullptr, progressProc,
                                           reinterpret_cast<LPARAM>(&run));
  run.worker.join();
  automation::SetModalHook({});
  EXPECT_EQ(run.workerAnswer, 1061);
  EXPECT_TRUE(run.questionOwnedByProgress);
  EXPECT_EQ(run.commands, (std::vector<int>{1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040}));
  EXPECT_EQ(stepped, 6);  // six steps of 1 on a range of 0..6
}

TEST(Win32uiMessages, TheQuitEndsAModalDialogAndThenTheOuterLoop) {
  Log log;
  log.quitCode = 11;
  HWND window = makeRecorder(log);
  bool postedArrivedDuringDialog = false;
  automation::SetModalHook([&](HWND) {
    PostMessage(window, kRecorded, 5, 0);
    QTimer::singleShot(0, [&] {
      postedArrivedDuringDialog = !log.values.empty();
      PostQuitMessage(4);
    });
  });
  DialogTemplate question = questionTemplate("Confirm File Deletion");
  HubRun unused;
  INT_PTR result = DialogBoxIndirectParam(nullptr, question, window, questionProc,
                                          reinterpret_cast<LPARAM>(&unused));
  automation::SetModalHook({});
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(postedArrivedDuringDialog);
  EXPECT_EQ(runLoop(), 4);
  DestroyWindow(window);
  EXPECT_EQ(runLoop(), 11);
}

}  // namespace
}  // namespace kvn::win32ui
