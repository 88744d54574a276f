#include "writer/dialogs/video_codec_picker.h"

#include <algorithm>
#include <memory>

#include "platform/media/controls.h"
#include "platform/media/device_enumerator.h"
#include "platform/media/media_guids.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/codec_list.h"
#include "writer/dialogs/codec_rows.h"
#include "writer/dialogs/dialog_ids.h"

namespace kvn::writer {

using namespace win32ui;

namespace {

constexpr int kWidthLimit = 2048;
constexpr int kHeightLimit = 1536;
constexpr int kSizeTextLimit = 9;

// What a compressor lets the picker set: 1 quality, 2 key-frame rate.
int capsOf(media::Filter& compressor) {
  int caps = 0;
  for (const std::shared_ptr<media::Pin>& pin : compressor.pins()) {
    auto* compression = pin->control<media::VideoCompressionControl>();
    int offered = 0;
    if (compression != nullptr && media::succeeded(compression->capabilities(&offered))) {
      if ((offered & media::kCanQuality) != 0) {
        caps |= 1;
      }
      if ((offered & media::kCanKeyFrame) != 0) {
        caps |= 2;
      }
    }
  }
  return caps;
}

}  // namespace

VideoCodecPicker::VideoCodecPicker(StepState& state)
    : CodecPickerDialog(state, ids::kVideoPicker) {}

INT_PTR VideoCodecPicker::onMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL) {
    onScroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
    return TRUE;
  }
  if (msg == WM_COMMAND &&
      (LOWORD(wParam) == ids::kWidthBox || LOWORD(wParam) == ids::kHeightBox)) {
    if (HIWORD(wParam) == EN_CHANGE) {
      onSizeChanged(LOWORD(wParam));
    }
    return TRUE;
  }
  return FALSE;
}

void VideoCodecPicker::onInitDialog() {
  SendDlgItemMessage(dialog_, ids::kFrameRateTrack, TBM_SETRANGE, TRUE, MAKELPARAM(1, 30));
  SendDlgItemMessage(dialog_, ids::kKeyFrameTrack, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  SendDlgItemMessage(dialog_, ids::kQualityTrackVideo, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  settingSizeBox_ = true;
  SendDlgItemMessage(dialog_, ids::kWidthBox, EM_LIMITTEXT, kSizeTextLimit, 0);
  SendDlgItemMessage(dialog_, ids::kHeightBox, EM_LIMITTEXT, kSizeTextLimit, 0);
  SetDlgItemInt(dialog_, ids::kWidthBox, static_cast<UINT>(state_.frame_width), FALSE);
  SetDlgItemInt(dialog_, ids::kHeightBox, static_cast<UINT>(state_.frame_height), FALSE);
  settingSizeBox_ = false;

  fillCodecList();

  SendDlgItemMessage(dialog_, ids::kFrameRateTrack, TBM_SETPOS, TRUE, state_.frame_rate);
  SendDlgItemMessage(dialog_, ids::kKeyFrameTrack, TBM_SETPOS, TRUE, state_.key_frame_interval);
  SendDlgItemMessage(dialog_, ids::kQualityTrackVideo, TBM_SETPOS, TRUE, state_.video_quality);
  SetDlgItemInt(dialog_, ids::kFrameRateBox, static_cast<UINT>(state_.frame_rate), FALSE);
  SetDlgItemInt(dialog_, ids::kKeyFrameBox, static_cast<UINT>(state_.key_frame_interval), FALSE);
  SetDlgItemInt(dialog_, ids::kQualityBox, static_cast<UINT>(state_.video_quality), FALSE);
  applyCaps(state_.video_codec_row);
}

void VideoCodecPicker::fillCodecList() {
  HWND list = GetDlgItem(dialog_, ids::kCodecList);
  codec_list::setUp(list, "");
  codec_list::addRow(list, 0, "UNCOMPRESSED");
  state_.video_codec_caps[0] = 0;
  const bool firstVisit = state_.video_codec_row == -1;
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> compressors;
  int rows = 1;
  if (devices.createClassEnumerator(media::ids::kVideoCompressorCategory, &compressors) ==
          media::kOk &&
      compressors) {
    std::unique_ptr<media::Moniker> moniker;
    for (; rows <= kMostCompressorRows && compressors->next(&moniker) == media::kOk; ++rows) {
      std::string name;
      moniker->readProperty("FriendlyName", &name);
      if (state_.video_codec_row == -1) {
        state_.video_codec_row = rows;  // the first compressor is the default
      }
      if (firstVisit &&
          matchesPreferredName(name, state_.preferred_name_1, state_.preferred_name_2)) {
        state_.video_codec_row = rows;
      }
      std::shared_ptr<media::Filter> compressor;
      int caps = 0;
      if (media::succeeded(moniker->bindToFilter(&compressor)) && compressor) {
        caps = capsOf(*compressor);
      }
      state_.video_codec_caps[static_cast<size_t>(rows)] = caps;
      codec_list::addRow(list, rows, name);
    }
  }
  if (state_.video_codec_row < 0 || state_.video_codec_row >= rows) {
    state_.video_codec_row = 0;
  }
  codec_list::setHeader(list, "Video Codecs (" + std::to_string(rows) + " found)");
  codec_list::chooseRow(list, state_.video_codec_row);
}

void VideoCodecPicker::onCodecRowChosen(int row) {
  state_.video_codec_row = row;
  applyCaps(row);
}

void VideoCodecPicker::applyCaps(int row) {
  const int caps = row >= 0 && row < static_cast<int>(state_.video_codec_caps.size())
                       ? state_.video_codec_caps[static_cast<size_t>(row)]
                       : 0;
  const bool quality = (caps & 1) != 0;
  const bool keyFrames = (caps & 2) != 0;
  ShowWindow(GetDlgItem(dialog_, ids::kQualityTrackVideo), quality ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog_, ids::kQualityUnsupported), quality ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(dialog_, ids::kKeyFrameTrack), keyFrames ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog_, ids::kKeyFrameUnsupported), keyFrames ? SW_HIDE : SW_SHOW);
}

void VideoCodecPicker::onScroll(HWND trackBar, int code) {
  if (code != TB_THUMBTRACK && code != TB_ENDTRACK) {
    return;
  }
  const int position = static_cast<int>(SendMessage(trackBar, TBM_GETPOS, 0, 0));
  const int id = GetDlgCtrlID(trackBar);
  int boxId = 0;
  if (id == ids::kFrameRateTrack) {
    state_.frame_rate = position;
    boxId = ids::kFrameRateBox;
  } else if (id == ids::kKeyFrameTrack) {
    state_.key_frame_interval = position;
    boxId = ids::kKeyFrameBox;
  } else if (id == ids::kQualityTrackVideo) {
    state_.video_quality = position;
    boxId = ids::kQualityBox;
  } else {
    return;
  }
  SetDlgItemInt(dialog_, boxId, static_cast<UINT>(position), FALSE);
}

void VideoCodecPicker::onSizeChanged(int boxId) {
  if (settingSizeBox_) {
    return;
  }
  int& value = boxId == ids::kWidthBox ? state_.frame_width : state_.frame_height;
  const int limit = boxId == ids::kWidthBox ? kWidthLimit : kHeightLimit;
  char buffer[kSizeTextLimit + 1] = {};
  GetDlgItemText(dialog_, boxId, buffer, sizeof buffer);
  const std::string text = buffer;
  if (text.empty()) {
    return;  // an empty box leaves the value as it is
  }
  if (text.find_first_not_of("0123456789") != std::string::npos) {
    settingSizeBox_ = true;
    SetDlgItemInt(dialog_, boxId, static_cast<UINT>(value), FALSE);
    settingSizeBox_ = false;
    return;
  }
  const long long typed = std::stoll(text);
  value = static_cast<int>(std::clamp<long long>(typed, 1, limit));
}

}  // namespace kvn::writer
