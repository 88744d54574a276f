#include "writer/dialogs/audio_codec_picker.h"

#include <vector>

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/codec_list.h"
#include "writer/dialogs/codec_rows.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_resources.h"

namespace kvn::writer {

using namespace win32ui;

namespace {
constexpr int kMostCompressorRows = 999;
}

AudioCodecPicker::AudioCodecPicker(StepState& state, HWND errorOwner)
    : state_(state), errorOwner_(errorOwner) {}

int AudioCodecPicker::show(HWND owner) {
  INT_PTR result = DialogBoxParam(&writerResources(), MAKEINTRESOURCE(ids::kAudioPicker), owner,
                                  &AudioCodecPicker::dialogProc, reinterpret_cast<LPARAM>(this));
  compressors_.reset();
  if (result == IDOK || result == ids::kBack) {
    return static_cast<int>(result);
  }
  state_.accepted = false;
  state_.went_back = false;
  return IDCANCEL;
}

INT_PTR AudioCodecPicker::dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<AudioCodecPicker*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<AudioCodecPicker*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
  }
  return self == nullptr ? FALSE : self->handle(msg, wParam, lParam);
}

INT_PTR AudioCodecPicker::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_INITDIALOG) {
    checkFocusedRow();
  }
  switch (msg) {
    case WM_INITDIALOG:
      onInitDialog();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != static_cast<UINT_PTR>(ids::kCodecList)) {
        return FALSE;
      }
      if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (row >= 0) {
          onCodecRowChosen(row);
        }
      } else if (header->code == LVN_KEYDOWN) {
        state_.picker_check_pending = true;
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ids::kFormatList:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            state_.audio_format_row =
                static_cast<int>(SendDlgItemMessage(dialog_, ids::kFormatList, CB_GETCURSEL, 0, 0));
          }
          return TRUE;
        case IDOK:
          state_.accepted = true;
          state_.went_back = false;
          close(IDOK);
          return TRUE;
        case ids::kBack:
          state_.accepted = false;
          state_.went_back = true;
          close(ids::kBack);
          return TRUE;
        case IDCANCEL:
          state_.accepted = false;
          state_.went_back = false;
          close(IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void AudioCodecPicker::onInitDialog() {
  SetClassLongPtr(
      dialog_, GCLP_HICON,
      reinterpret_cast<LONG_PTR>(LoadIcon(&writerResources(), MAKEINTRESOURCE(ids::kProgramIcon))));
  SetWindowText(dialog_, state_.step_title.c_str());
  SetDlgItemText(dialog_, IDOK, state_.step_button.c_str());
  state_.picker_check_pending = false;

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

void AudioCodecPicker::checkFocusedRow() {
  if (!state_.picker_check_pending) {
    return;
  }
  const int row = codec_list::focusedRow(GetDlgItem(dialog_, ids::kCodecList));
  if (row >= 0 && row != state_.audio_codec_row) {
    state_.picker_check_pending = false;
    onCodecRowChosen(row);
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

void AudioCodecPicker::close(int result) {
  compressors_.reset();
  EndDialog(dialog_, result);
}

}  // namespace kvn::writer
