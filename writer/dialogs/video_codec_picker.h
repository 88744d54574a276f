#pragma once
// VideoCodecPicker (dialog 218): the video compressors of the machine in the category's order
// below "UNCOMPRESSED", with what each can set (quality, key-frame rate), and the output's frame
// rate, key-frame interval, quality and frame size. The first compressor is the default; on the
// job's first visit the last one whose name holds a preferred name is chosen instead. A row that
// cannot set quality or key frames shows "Not supported" in place of that track bar. The size
// boxes take digits only (up to 2048 x 1536; 0 counts as 1). Ends with IDOK, IDCANCEL or
// ids::kBack, setting `accepted` and `went_back` as it closes.
#include <string>

#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class VideoCodecPicker {
 public:
  explicit VideoCodecPicker(StepState& state);
  int show(win32ui::HWND owner);

 private:
  static win32ui::INT_PTR dialogProc(win32ui::HWND dialog, win32ui::UINT msg,
                                     win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  win32ui::INT_PTR handle(win32ui::UINT msg, win32ui::WPARAM wParam, win32ui::LPARAM lParam);

  void onInitDialog();
  void fillCodecList();
  void onCodecRowChosen(int row);
  void checkFocusedRow();
  void applyCaps(int row);
  void onScroll(win32ui::HWND trackBar, int code);
  void onSizeChanged(int boxId);

  StepState& state_;
  win32ui::HWND dialog_ = nullptr;
  bool settingSizeBox_ = false;  // the size rule's own change of a box is not checked again
};

}  // namespace kvn::writer
