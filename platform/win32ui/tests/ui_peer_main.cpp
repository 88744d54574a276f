// A second process for the cross-process tests.
//   ui_peer owner   publishes a window of class "ThunderRT6FormDC" captioned "Korvane Wizard",
//                   prints "ready" and runs its message loop until the window is closed. The
//                   window answers WM_KEYUP with 1234.
//   ui_peer chain   runs three modal dialogs and the message box of the step dialog's name
//                   check, answered by the script the environment names, and prints what the
//                   dialogs returned.
//   ui_peer probe <class> <caption>
//                   sends the window with that class and caption the messages that carry
//                   pointers, first as a hostile peer would (raw, through the window directory,
//                   lParam 1), then as this layer sends them, and prints one line of results.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/win32ui.h"
#include "platform/windows/window_directory.h"

using namespace kvn::win32ui;

namespace {

LRESULT wizardProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYUP:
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

int runProbe(const char* className, const char* caption) {
  const kvn::windows::WindowId target = kvn::windows::findWindow(className, caption);
  if (!target) {
    return 2;
  }
  // Raw: lParam is no pointer of the target's process.
  const UINT raw[] = {WM_SETTEXT, WM_GETTEXT, WM_SETICON, WM_INITDIALOG};
  std::string line;
  for (UINT msg : raw) {
    const WPARAM wParam = msg == WM_GETTEXT ? 100 : msg == WM_SETICON ? ICON_BIG : 0;
    line += "raw=" + std::to_string(kvn::windows::sendMessage(target, msg, wParam, 1)) + " ";
    line +=
        "posted=" + std::to_string(kvn::windows::postMessage(target, msg, wParam, 1) ? 1 : 0) + " ";
  }
  line += "caption=" + kvn::windows::windowCaption(target).value_or("?") + "|";
  line += " long=" +
          std::to_string(kvn::windows::setWindowCaption(target, std::string(40000, 'x')) ? 1 : 0);
  // Through this layer: the text is copied in and out.
  HWND window = FindWindow(className, caption);
  char buffer[6] = "?????";
  const LRESULT length = SendMessage(window, WM_GETTEXTLENGTH, 0, 0);
  const LRESULT copied =
      SendMessage(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  const LRESULT set =
      SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Renamed by a peer"));
  const BOOL postedText =
      PostMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Posted text"));
  line += " length=" + std::to_string(length) + " copied=" + std::to_string(copied) + ":" + buffer +
          " set=" + std::to_string(set) + " postedText=" + std::to_string(postedText) +
          " now=" + WindowText(window) + "|";
  std::printf("%s\n", line.c_str());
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
  if (argc == 4 && std::strcmp(argv[1], "probe") == 0) {
    return runProbe(argv[2], argv[3]);
  }
  std::fprintf(stderr, "usage: ui_peer owner|chain|probe <class> <caption>\n");
  return 64;
}
