#pragma once
// CodecPickerDialog: what the audio and the video codec picker share: the title and accept
// caption from the StepState, the codec list's clicks and the check of its focused row after a
// key press (made once, on the next message that reaches the dialog, and never while the dialog
// is torn down), and the three ways out: accept (IDOK, `accepted` set; the row shown selected is
// the chosen row), Back (ids::kBack, `went_back` set) and Cancel, Esc or the close box
// (IDCANCEL, both cleared).
#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class CodecPickerDialog {
 public:
  virtual ~CodecPickerDialog() = default;
  CodecPickerDialog(const CodecPickerDialog&) = delete;
  CodecPickerDialog& operator=(const CodecPickerDialog&) = delete;

  // Shows the picker modally, owned by `owner`; IDOK, IDCANCEL or ids::kBack.
  int show(win32ui::HWND owner);

 protected:
  CodecPickerDialog(StepState& state, int templateId);

  virtual void onInitDialog() = 0;
  // A click on a row, or a new focused row after a key press.
  virtual void onCodecRowChosen(int row) = 0;
  virtual int chosenRow() const = 0;
  // Called as the picker closes, whichever way.
  virtual void onClose() {}
  // Messages the shared part does not handle.
  virtual win32ui::INT_PTR onMessage(win32ui::UINT /*msg*/, win32ui::WPARAM /*wParam*/,
                                     win32ui::LPARAM /*lParam*/) {
    return 0;
  }

  StepState& state_;
  win32ui::HWND dialog_ = nullptr;

 private:
  static win32ui::INT_PTR dialogProc(win32ui::HWND dialog, win32ui::UINT msg,
                                     win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  win32ui::INT_PTR handle(win32ui::UINT msg, win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  void checkFocusedRow();
  void close(int result);

  int templateId_;
  bool closing_ = false;
};

}  // namespace kvn::writer
