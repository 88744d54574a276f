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
#include "writer/dialogs/codec_picker_dialog.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class VideoCodecPicker : public CodecPickerDialog {
 public:
  explicit VideoCodecPicker(StepState& state);

 private:
  void onInitDialog() override;
  void onCodecRowChosen(int row) override;
  int chosenRow() const override { return state_.video_codec_row; }
  win32ui::INT_PTR onMessage(win32ui::UINT msg, win32ui::WPARAM wParam,
                             win32ui::LPARAM lParam) override;

  void fillCodecList();
  void applyCaps(int row);
  void onScroll(win32ui::HWND trackBar, int code);
  void onSizeChanged(int boxId);

  bool settingSizeBox_ = false;  // the size rule's own change of a box is not checked again
};

}  // namespace kvn::writer
