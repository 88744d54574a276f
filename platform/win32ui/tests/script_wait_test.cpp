// Scripted waits: a script's `wait` holds back the rest of its visit until a control the dialog
// enables later (or relabels) is ready, while the dialog keeps working; a dialog that ends while
// a wait waits lets the script go on with the next dialog; a wait that never ends gives up.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/win32ui.h"
#include "platform/win32ui/window.h"

namespace kvn::win32ui {
namespace {

constexpr UINT_PTR kWorkTimer = 7;
constexpr int kReadyTick = 3;
constexpr INT_PTR kEndedByItself = 5;

// What the dialog does when its work (the timer's third tick) ends.
enum class WorkEnd { EnableDone, RelabelDone, EndDialog, Never };

struct WorkRun {
  WorkEnd end = WorkEnd::EnableDone;
  int ticks = 0;
  std::vector<std::string> events;
};

DialogTemplate workTemplate(const char* title, bool doneStartsEnabled) {
  DialogTemplate t;
  t.title = title;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 60;
  t.items = {
      {1, "Button", doneStartsEnabled ? "Cancel" : "Done",
       BS_DEFPUSHBUTTON | WS_TABSTOP | (doneStartsEnabled ? 0u : static_cast<DWORD>(WS_DISABLED)),
       0, 140, 40, 50, 14},
      {1001, "Static", "Working...", SS_LEFT, 0, 10, 10, 180, 8}};
  return t;
}

INT_PTR workProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<WorkRun*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      SetTimer(dialog, kWorkTimer, 10, nullptr);
      return TRUE;
    case WM_TIMER:
      if (run == nullptr || wParam != kWorkTimer || ++run->ticks != kReadyTick) {
        return TRUE;
      }
      if (run->end == WorkEnd::Never) {
        return TRUE;
      }
      KillTimer(dialog, kWorkTimer);
      run->events.push_back("work ended");
      if (run->end == WorkEnd::EnableDone) {
        EnableWindow(GetDlgItem(dialog, 1), TRUE);
      } else if (run->end == WorkEnd::RelabelDone) {
        SetDlgItemText(dialog, 1, "Done");
      } else {
        EndDialog(dialog, kEndedByItself);
      }
      return TRUE;
    case WM_COMMAND:
      if (run != nullptr && LOWORD(wParam) == 1) {
        run->events.push_back(run->ticks >= kReadyTick ? "done pressed" : "pressed early");
        EndDialog(dialog, run->ticks >= kReadyTick ? IDOK : IDCANCEL);
      } else if (LOWORD(wParam) == IDCANCEL) {
        if (run != nullptr) {
          run->events.push_back("cancelled");
        }
        EndDialog(dialog, IDCANCEL);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR showWork(const char* title, bool doneStartsEnabled, WorkRun& run) {
  const DialogTemplate t = workTemplate(title, doneStartsEnabled);
  return DialogBoxIndirectParam(nullptr, t, nullptr, workProc, reinterpret_cast<LPARAM>(&run));
}

TEST(Win32uiScriptWait, ClickWaitsUntilTheButtonCanBeUsed) {
  struct Case {
    const char* name;
    WorkEnd end;
    bool doneStartsEnabled;
    const char* waitLine;
  };
  const Case cases[] = {
      {"disabled until the work ends", WorkEnd::EnableDone, false, "wait\t1"},
      {"relabelled when the work ends", WorkEnd::RelabelDone, true, "wait\t1\tDone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    automation::UseScript(std::string("dialog\tWriting\t") + c.waitLine +
                          "\n"
                          "dialog\tWriting\tclick\t1\n");
    WorkRun run;
    run.end = c.end;
    EXPECT_EQ(showWork("Writing", c.doneStartsEnabled, run), IDOK);
    EXPECT_EQ(run.events, (std::vector<std::string>{"work ended", "done pressed"}));
    EXPECT_TRUE(automation::ScriptFinished());
  }
}

TEST(Win32uiScriptWait, ADialogThatEndsWhileAWaitWaitsLetsTheScriptGoOn) {
  automation::UseScript(
      "dialog\tWriting\twait\t1\n"
      "dialog\tWriting\tclick\t1\n"
      "dialog\tNext Job\twait\t1\n"
      "dialog\tNext Job\tclick\t1\n");
  WorkRun first;
  first.end = WorkEnd::EndDialog;
  EXPECT_EQ(showWork("Writing", false, first), kEndedByItself);
  EXPECT_EQ(first.events, (std::vector<std::string>{"work ended"}));

  WorkRun second;
  EXPECT_EQ(showWork("Next Job", false, second), IDOK);
  EXPECT_EQ(second.events, (std::vector<std::string>{"work ended", "done pressed"}));
  EXPECT_TRUE(automation::ScriptFinished());
}

TEST(Win32uiScriptWait, AWaitWithoutANumberIsLeftOut) {
  // The broken line is reported and skipped; the rest of the visit still waits and clicks.
  automation::UseScript(
      "dialog\tWriting\twait\n"
      "dialog\tWriting\twait\t1\n"
      "dialog\tWriting\tclick\t1\n");
  WorkRun run;
  EXPECT_EQ(showWork("Writing", false, run), IDOK);
  EXPECT_EQ(run.events, (std::vector<std::string>{"work ended", "done pressed"}));
}

TEST(Win32uiScriptWait, AWaitThatNeverEndsGivesUpAndTheVisitGoesOn) {
  automation::SetScriptWaitLimit(std::chrono::milliseconds(0));
  automation::UseScript(
      "dialog\tWriting\twait\t1\n"
      "dialog\tWriting\tclose\n");
  testing::internal::CaptureStderr();
  WorkRun run;
  run.end = WorkEnd::Never;
  const INT_PTR result = showWork("Writing", false, run);
  const std::string said = testing::internal::GetCapturedStderr();
  automation::SetScriptWaitLimit(std::chrono::milliseconds(120'000));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(run.events, (std::vector<std::string>{"cancelled"}));
  EXPECT_NE(said.find("gave up \"wait 1\" in dialog \"Writing\""), std::string::npos) << said;
}

}  // namespace
}  // namespace kvn::win32ui
