// The codec pickers on the engine's real compressor list: preselection by the preferred names,
// the format rows and the nearest one, the codec caps, the video parameters and size boxes.
#include <gtest/gtest.h>

#include "platform/media/device_enumerator.h"
#include "platform/media/media_guids.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/audio_codec_picker.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/tests/dialog_visits.h"
#include "writer/dialogs/video_codec_picker.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::itemText;

constexpr const char* kTitle = "Korvane Wizard - Test Step";

std::vector<std::string> compressorNames(const media::Guid& category) {
  std::vector<std::string> names;
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> all;
  if (devices.createClassEnumerator(category, &all) == media::kOk) {
    std::unique_ptr<media::Moniker> moniker;
    while (all->next(&moniker) == media::kOk) {
      names.push_back(moniker->friendlyName());
    }
  }
  return names;
}

// The list row (1-based) of the last compressor whose name holds a part; 0 when none does.
int lastRowHolding(const std::vector<std::string>& names, const std::string& a,
                   const std::string& b) {
  int found = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(a) != std::string::npos || names[i].find(b) != std::string::npos) {
      found = static_cast<int>(i) + 1;
    }
  }
  return found;
}

StepState pickerState(const std::string& preferred1, const std::string& preferred2) {
  StepState state;
  state.step_title = kTitle;
  state.step_button = "Extract";
  state.preferred_name_1 = preferred1;
  state.preferred_name_2 = preferred2;
  return state;
}

int focusedRow(HWND d) {
  return static_cast<int>(SendDlgItemMessage(d, ids::kCodecList, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::vector<std::string> formatRows(HWND d) {
  std::vector<std::string> rows;
  const int count = static_cast<int>(SendDlgItemMessage(d, ids::kFormatList, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    SendDlgItemMessage(d, ids::kFormatList, CB_GETLBTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

std::string chosenFormat(HWND d) {
  const int at = static_cast<int>(SendDlgItemMessage(d, ids::kFormatList, CB_GETCURSEL, 0, 0));
  const auto rows = formatRows(d);
  return at >= 0 && at < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(at)] : "";
}

TEST(AudioCodecPicker, PreselectsTheLastCompressorWithAPreferredName) {
  const auto names = compressorNames(media::ids::kAudioCompressorCategory);
  ASSERT_FALSE(names.empty());
  struct Case {
    std::string a, b;
  };
  for (const Case& c : {Case{"PCM", "ADPCM"}, Case{"Layer-3", "MP3"}, Case{"DivX", "ADPCM"},
                        Case{"no such", "codec"}}) {
    SCOPED_TRACE(c.a + "/" + c.b);
    const int expected = lastRowHolding(names, c.a, c.b);
    StepState state = pickerState(c.a, c.b);
    DialogVisits visits;
    visits.then(kTitle, [&](HWND d) {
      EXPECT_EQ(itemText(d, IDOK), "Extract");
      EXPECT_EQ(SendDlgItemMessage(d, ids::kCodecList, LVM_GETITEMCOUNT, 0, 0),
                static_cast<LRESULT>(names.size() + 1));
      EXPECT_EQ(focusedRow(d), expected);
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, ids::kFormatList)) != FALSE, expected != 0);
      automation::Click(d, IDOK);
    });
    AudioCodecPicker picker(state, nullptr);
    EXPECT_EQ(picker.show(nullptr), IDOK);
    EXPECT_TRUE(state.accepted);
    EXPECT_EQ(state.audio_codec_row, expected);
    EXPECT_EQ(state.audio_format_row == -1, expected == 0);
  }
}

TEST(AudioCodecPicker, ChoosesTheNearestFormatAndKeepsItOnReturn) {
  const auto names = compressorNames(media::ids::kAudioCompressorCategory);
  const int mp2 = lastRowHolding(names, "Layer-2", "MP2");
  ASSERT_GT(mp2, 0);
  StepState state = pickerState("Layer-2", "MP2");
  state.source_khz = 48;
  state.source_kbps = 200;
  int chosenIndex = -1;
  DialogVisits visits;
  visits.then(kTitle, [&](HWND d) {
    const auto rows = formatRows(d);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Stereo - 44 kHz - 192 kbps"), rows.end());
    // 48 kHz is nearest by rate, then 192 kbps by bit rate.
    EXPECT_EQ(chosenFormat(d), "Stereo - 48 kHz - 192 kbps");
    // The user picks the last row instead and leaves with Back.
    automation::ChooseRow(d, ids::kFormatList, static_cast<int>(rows.size()) - 1);
    chosenIndex = static_cast<int>(rows.size()) - 1;
    automation::Click(d, ids::kBack);
  });
  visits.then(kTitle, [&](HWND d) {
    EXPECT_EQ(focusedRow(d), mp2);
    EXPECT_EQ(SendDlgItemMessage(d, ids::kFormatList, CB_GETCURSEL, 0, 0), chosenIndex);
    // "UNCOMPRESSED" has no formats.
    automation::ChooseRow(d, ids::kCodecList, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ids::kFormatList)));
    EXPECT_TRUE(formatRows(d).empty());
    // Arrow keys move the focused row; the picker follows it.
    automation::PressKey(d, "down");
    automation::Click(d, IDOK);
  });
  AudioCodecPicker first(state, nullptr);
  EXPECT_EQ(first.show(nullptr), ids::kBack);
  EXPECT_TRUE(state.went_back);
  EXPECT_FALSE(state.accepted);
  EXPECT_EQ(state.audio_format_row, chosenIndex);
  AudioCodecPicker again(state, nullptr);
  EXPECT_EQ(again.show(nullptr), IDOK);
  EXPECT_TRUE(visits.allUsed());
  EXPECT_EQ(state.audio_codec_row, 1);
  EXPECT_GE(state.audio_format_row, 0) << "the first compressor's nearest format";
}

TEST(VideoCodecPicker, ListsRowsPreselectsAndShowsWhatEachCodecCanSet) {
  const auto names = compressorNames(media::ids::kVideoCompressorCategory);
  ASSERT_FALSE(names.empty());
  const int divx = lastRowHolding(names, "DivX", "MJPEG");
  const int lossless = lastRowHolding(names, "Huffyuv", "Huffyuv");
  const int x264 = lastRowHolding(names, "x264", "x264");
  ASSERT_GT(divx, 0);
  ASSERT_GT(lossless, 0);
  ASSERT_GT(x264, 0);
  StepState state = pickerState("DivX", "MJPEG");
  state.step_button = "Next ->";
  state.frame_rate = 60;
  DialogVisits visits;
  visits.then(kTitle, [&](HWND d) {
    EXPECT_EQ(SendDlgItemMessage(d, ids::kCodecList, LVM_GETITEMCOUNT, 0, 0),
              static_cast<LRESULT>(names.size() + 1));
    EXPECT_EQ(focusedRow(d), divx);
    // A rate above the track bar's end: the bar stands at 30, the box shows the rate.
    EXPECT_EQ(SendDlgItemMessage(d, ids::kFrameRateTrack, TBM_GETPOS, 0, 0), 30);
    EXPECT_EQ(itemText(d, ids::kFrameRateBox), "60");

    automation::ChooseRow(d, ids::kCodecList, lossless);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, ids::kQualityUnsupported)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, ids::kQualityTrackVideo)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, ids::kKeyFrameUnsupported)));
    EXPECT_TRUE(test::renderPng(d, "picker-218-not-supported.png"));
    automation::ChooseRow(d, ids::kCodecList, x264);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, ids::kQualityUnsupported)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, ids::kQualityTrackVideo)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, ids::kKeyFrameTrack)));
    automation::MoveTrackBar(d, ids::kQualityTrackVideo, 40);
    EXPECT_EQ(itemText(d, ids::kQualityBox), "40");
    automation::Click(d, IDOK);
  });
  VideoCodecPicker picker(state);
  EXPECT_EQ(picker.show(nullptr), IDOK);
  EXPECT_EQ(state.video_codec_row, x264);
  EXPECT_EQ(state.video_codec_caps[static_cast<size_t>(x264)] & 3, 3);
  EXPECT_EQ(state.video_codec_caps[static_cast<size_t>(lossless)] & 3, 0);
  EXPECT_EQ(state.video_codec_caps[0], 0);
  EXPECT_EQ(state.frame_rate, 60) << "kept unless the user moves the bar";
  EXPECT_EQ(state.video_quality, 40);
}

TEST(VideoCodecPicker, SizeBoxesTakeDigitsWithinLimits) {
  struct Case {
    int box;
    const char* typed;
    const char* shown;
    int width, height;
  };
  const Case cases[] = {
      {ids::kWidthBox, "3000", "3000", 2048, 240},  // the limit applies, the text stays
      {ids::kWidthBox, "12a", "2048", 2048, 240},   // a letter puts the value back
      {ids::kWidthBox, "0", "0", 1, 240},
      {ids::kWidthBox, "", "", 1, 240},  // empty leaves the value
      {ids::kHeightBox, "2000", "2000", 1, 1536},
      {ids::kHeightBox, "480", "480", 1, 480},
  };
  StepState state = pickerState("none", "none");
  DialogVisits visits;
  visits.then(kTitle, [&](HWND d) {
    EXPECT_EQ(focusedRow(d), 1) << "no preferred codec: the first compressor";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      automation::SetText(d, c.box, c.typed);
      EXPECT_EQ(itemText(d, c.box), c.shown);
      EXPECT_EQ(state.frame_width, c.width);
      EXPECT_EQ(state.frame_height, c.height);
    }
    automation::Click(d, ids::kBack);
  });
  VideoCodecPicker picker(state);
  EXPECT_EQ(picker.show(nullptr), ids::kBack);
  EXPECT_TRUE(state.went_back);
}

int selectedRow(HWND d) {
  return static_cast<int>(SendDlgItemMessage(d, ids::kCodecList, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// A keyboard user: keys in the codec list that do not move its focus, then the accept by Enter
// or by the button. The row the job gets is the row shown selected when the user accepted, and
// the audio format is the one shown.
TEST(CodecPickers, TheRowUsedIsTheRowShownSelectedWhateverKeysCameFirst) {
  for (const bool audio : {true, false}) {
    for (const char* key : {"return", "right", "space", "tab"}) {
      for (const bool byEnter : {true, false}) {
        SCOPED_TRACE(std::string(audio ? "audio" : "video") + " picker, " + key +
                     (byEnter ? ", accepted by Enter" : ", accepted by the button"));
        StepState state = audio ? pickerState("Layer-3", "MP3") : pickerState("DivX", "MJPEG");
        int shownRow = -1;
        int shownFormat = -1;
        DialogVisits visits;
        visits.then(kTitle, [&](HWND d) {
          SetFocus(GetDlgItem(d, ids::kCodecList));  // the list has the keyboard
          shownRow = selectedRow(d);
          shownFormat =
              static_cast<int>(SendDlgItemMessage(d, ids::kFormatList, CB_GETCURSEL, 0, 0));
          EXPECT_GT(shownRow, 0) << "a compressor is preselected";
          automation::PressKey(d, key);
          if (!IsWindow(d)) {
            return;  // Enter in the list accepted already
          }
          EXPECT_EQ(selectedRow(d), shownRow) << "the key does not move the selection";
          if (byEnter) {
            automation::PressKey(d, "return");
          } else {
            automation::Click(d, IDOK);
          }
        });
        int result = 0;
        if (audio) {
          AudioCodecPicker picker(state, nullptr);
          result = picker.show(nullptr);
        } else {
          VideoCodecPicker picker(state);
          result = picker.show(nullptr);
        }
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(audio ? state.audio_codec_row : state.video_codec_row, shownRow);
        if (audio) {
          EXPECT_EQ(state.audio_format_row, shownFormat);
        }
      }
    }
  }
}

}  // namespace
}  // namespace kvn::writer
