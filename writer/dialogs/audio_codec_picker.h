#pragma once
// AudioCodecPicker (dialog 219): the audio compressors of the machine in the category's order
// below "UNCOMPRESSED", and the output formats of the chosen one. On the job's first visit the
// last compressor whose name holds a preferred name is chosen (none: "UNCOMPRESSED") and the
// format nearest to the source's rate and bit rate; later visits keep the rows chosen before.
// Title and accept caption come from the StepState. Ends with IDOK (accept), IDCANCEL or
// ids::kBack, setting `accepted` and `went_back` as it closes.
#include <memory>

#include "platform/media/device_enumerator.h"
#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class AudioCodecPicker {
 public:
  // `errorOwner` owns the boxes that report failing media calls.
  AudioCodecPicker(StepState& state, win32ui::HWND errorOwner);
  int show(win32ui::HWND owner);

 private:
  static win32ui::INT_PTR dialogProc(win32ui::HWND dialog, win32ui::UINT msg,
                                     win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  win32ui::INT_PTR handle(win32ui::UINT msg, win32ui::WPARAM wParam, win32ui::LPARAM lParam);

  void onInitDialog();
  void onCodecRowChosen(int row);
  void checkFocusedRow();
  void fillFormatList(int codecRow, bool keepFormat);
  void emptyFormatList();
  void close(int result);

  StepState& state_;
  win32ui::HWND errorOwner_;
  win32ui::HWND dialog_ = nullptr;
  std::unique_ptr<media::ClassEnumerator> compressors_;  // open while the picker shows
};

}  // namespace kvn::writer
