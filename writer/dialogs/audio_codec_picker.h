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
#include "writer/dialogs/codec_picker_dialog.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

class AudioCodecPicker : public CodecPickerDialog {
 public:
  // `errorOwner` owns the boxes that report failing media calls.
  AudioCodecPicker(StepState& state, win32ui::HWND errorOwner);

 private:
  void onInitDialog() override;
  void onCodecRowChosen(int row) override;
  int chosenRow() const override { return state_.audio_codec_row; }
  void onClose() override { compressors_.reset(); }
  win32ui::INT_PTR onMessage(win32ui::UINT msg, win32ui::WPARAM wParam,
                             win32ui::LPARAM lParam) override;

  void fillFormatList(int codecRow, bool keepFormat);
  void emptyFormatList();

  win32ui::HWND errorOwner_;
  std::unique_ptr<media::ClassEnumerator> compressors_;  // open while the picker shows
};

}  // namespace kvn::writer
