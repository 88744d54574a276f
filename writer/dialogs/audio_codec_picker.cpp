#include "writer/dialogs/audio_codec_picker.h"

#include <vector>

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/codec_list.h"
#include "writer/dialogs/codec_rows.h"
#include "writer/dialogs/dialog_ids.h"

namespace kvn::writer {

using namespace win32ui;

AudioCodecPicker::AudioCodecPicker(StepState& state, HWND errorOwner)
    : CodecPickerDialog(state, ids::kAudioPicker), errorOwner_(errorOwner) {}

INT_PTR AudioCodecPicker::onMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  if (msg == WM_COMMAND && LOWORD(wParam) == ids::kFormatList) {
    if (HIWORD(wParam) == CBN_SELCHANGE) {
      state_.audio_format_row =
          static_cast<int>(SendDlgItemMessage(dialog_, ids::kFormatList, CB_GETCURSEL, 0, 0));
    }
    return TRUE;
  }
  return FALSE;
}

void AudioCodecPicker::onInitDialog() {
  HWND list = GetDlgItem(dialog_, ids::kCodecList);
  codec_list::setUp(list, "");
  codec_list::addRow(list, 0, "UNCOMPRESSED");
  const bool firstVisit = state_.audio_codec_row == -1;
  int chosen = firstVisit ? 0 : state_.audio_codec_row;
  media::DeviceEnumerator devices;
  if (devices.createClassEnumerator(media::ids::kAudioCompressorCategory, &compressors_) ==
          media::kOk &&
      compressors_) {
    std::unique_ptr<media::Moniker> moniker;
    for (int row = 1; row <= kMostCompressorRows && compressors_->next(&moniker) == media::kOk;
         ++row) {
      std::string name;
      moniker->readProperty("FriendlyName", &name);
      if (firstVisit &&
          matchesPreferredName(name, state_.preferred_name_1, state_.preferred_name_2)) {
        chosen = row;
      }
      codec_list::addRow(list, row, name);
    }
  }
  const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  if (chosen < 0 || chosen >= rows) {
    chosen = 0;
  }
  state_.audio_codec_row = chosen;
  codec_list::chooseRow(list, chosen);
  if (chosen == 0) {
    emptyFormatList();
  } else {
    fillFormatList(chosen, state_.audio_format_row != -1);
  }
}

void AudioCodecPicker::onCodecRowChosen(int row) {
  state_.audio_codec_row = row;
  if (row == 0) {
    state_.audio_format_row = -1;
    emptyFormatList();
  } else {
    fillFormatList(row, false);
  }
}

void AudioCodecPicker::emptyFormatList() {
  SendDlgItemMessage(dialog_, ids::kFormatList, CB_RESETCONTENT, 0, 0);
  EnableWindow(GetDlgItem(dialog_, ids::kFormatList), FALSE);
}

void AudioCodecPicker::fillFormatList(int codecRow, bool keepFormat) {
  if (!compressors_) {
    return;
  }
  compressors_->reset();
  std::unique_ptr<media::Moniker> moniker;
  media::HResult hr = codecRow > 1 ? compressors_->skip(codecRow - 1) : media::kOk;
  if (hr == media::kOk) {
    hr = compressors_->next(&moniker);
  }
  std::shared_ptr<media::Filter> compressor;
  if (hr == media::kOk) {
    hr = moniker->bindToFilter(&compressor);
  } else if (media::succeeded(hr)) {
    hr = media::kNotFound;  // the category holds fewer compressors than the row says
  }
  if (media::failed(hr) || !compressor) {
    codec_list::reportMediaFailure(errorOwner_, media::failed(hr) ? hr : media::kFail);
    return;
  }
  if (!keepFormat) {
    state_.audio_format_row = -1;
  }
  HWND formats = GetDlgItem(dialog_, ids::kFormatList);
  bool offered = false;
  for (const std::shared_ptr<media::Pin>& pin : compressor->pins()) {
    auto* config = pin->control<media::StreamConfigControl>();
    if (config == nullptr) {
      continue;
    }
    EnableWindow(formats, TRUE);
    SendMessage(formats, CB_RESETCONTENT, 0, 0);
    int count = 0;
    if (config->numberOfCapabilities(&count) != media::kOk || count < 1) {
      continue;
    }
    offered = true;
    std::vector<FormatMeasure> measures;
    std::vector<int> measuredRows;
    for (int i = 0; i < count; ++i) {
      media::MediaType type;
      std::optional<media::WaveFormatEx> wave;
      if (media::succeeded(config->streamCaps(i, &type))) {
        wave = type.waveFormat();
      }
      const std::string text = wave ? audioFormatRowText(*wave) : std::string("Unknown format");
      SendMessage(formats, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      if (wave) {
        measures.push_back(measureOf(*wave));
        measuredRows.push_back(i);
      }
    }
    if (!keepFormat) {
      const int nearest = nearestFormatRow(measures, state_.source_khz, state_.source_kbps);
      state_.audio_format_row = measuredRows.empty() ? 0 : measuredRows[nearest];
    }
    if (state_.audio_format_row >= count) {
      state_.audio_format_row = 0;
    }
    SendMessage(formats, CB_SETCURSEL, static_cast<WPARAM>(state_.audio_format_row), 0);
  }
  if (!offered) {
    state_.audio_format_row = -1;
    emptyFormatList();
  }
}

}  // namespace kvn::writer
