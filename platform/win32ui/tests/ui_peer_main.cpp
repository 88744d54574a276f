// A second process for the cross-process tests.
//   ui_peer owner   publishes a window of class "ThunderRT6FormDC" captioned "Korvane Wizard",
//                   prints "ready" and runs its message loop until the window is closed. The
//                   window answers WM_USER + 7 with 1234.
//   ui_peer chain   runs three modal dialogs and the message box of the step dialog's name
//                   check, answered by the script the environment names, and prints what the
//                   dialogs returned.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/win32ui.h"

using namespace kvn::win32ui;

namespace {

LRESULT wizardProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_USER + 7:
      return 1234;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, msg, wParam, lParam);
  }
}

int runOwner() {
  WNDCLASSEX fields;
  fields.lpfnWndProc = wizardProc;
  fields.lpszClassName = "ThunderRT6FormDC";
  if (RegisterClassEx(&fields) == 0) {
    return 2;
  }
  HWND wizard =
      CreateWindowEx(0, "ThunderRT6FormDC", "Korvane Wizard", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                     40, 480, 320, nullptr, nullptr, nullptr, nullptr);
  if (wizard == nullptr) {
    return 3;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

INT_PTR questionProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) >= 1059 && LOWORD(wParam) <= 1062) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

int runChain() {
  using namespace kvn::win32ui::test;
  StepRecord step;
  INT_PTR first = DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr,
                                 stepDialogProc, reinterpret_cast<LPARAM>(&step));
  PickerRecord picker;
  INT_PTR second = DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kPickerDialog), nullptr,
                                  pickerDialogProc, reinterpret_cast<LPARAM>(&picker));
  DialogTemplate question;
  question.title = "Remove Shared File?";
  question.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  question.fontFace = "SimSun";
  question.fontPointSize = 9;
  question.cx = 321;
  question.cy = 122;
  question.items = {
      {1059, "Button", "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 33, 98, 56, 14},
      {1061, "Button", "Yes to &All", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 98, 98, 56, 14},
      {1060, "Button", "&No", BS_PUSHBUTTON | WS_TABSTOP, 0, 163, 98, 56, 14},
      {1062, "Button", "N&o to All", BS_PUSHBUTTON | WS_TABSTOP, 0, 228, 98, 56, 14},
      {1009, "Static",
       "The system indicates that the following shared file is no longer used by any "
       "programs and may be removed:\n\n/opt/app/shared.so",
       SS_LEFT, 0, 10, 10, 302, 80},
  };
  INT_PTR third = DialogBoxIndirectParam(nullptr, question, nullptr, questionProc, 0);
  auto boxes = kvn::win32ui::automation::MessageBoxesShown();
  std::printf(
      "step=%ld name=%s folder=%s quality=%d jpeg=%d picker=%ld row=%d format=%d "
      "question=%ld boxes=%zu box=%s\n",
      static_cast<long>(first), step.name.c_str(), step.folder.c_str(), step.quality,
      step.jpeg ? 1 : 0, static_cast<long>(second), picker.chosenRow, picker.format,
      static_cast<long>(third), boxes.size(), boxes.empty() ? "-" : boxes.front().caption.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "owner") == 0) {
    return runOwner();
  }
  if (argc == 2 && std::strcmp(argv[1], "chain") == 0) {
    return runChain();
  }
  std::fprintf(stderr, "usage: ui_peer owner|chain\n");
  return 64;
}
