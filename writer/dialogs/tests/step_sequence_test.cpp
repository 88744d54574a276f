// The step sequences of the operations, run as a user runs them: names typed, options clicked,
// Back, Next and Cancel pressed in the real dialogs, with the StepState they leave.
#include <gtest/gtest.h>
#include <QTimer>

#include "platform/media/device_enumerator.h"
#include "platform/media/media_guids.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/step_sequence.h"
#include "writer/dialogs/tests/dialog_visits.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::itemText;

constexpr const char* kAudio1 = "Korvane Wizard - Extract Audio Fragment (Step 1 of 2)";
constexpr const char* kAudio2 = "Korvane Wizard - Extract Audio Fragment (Step 2 of 2)";

// A job's start values as the runner gives them.
StepState freshState() {
  StepState state;
  state.output_folder = "/media/clips";
  state.source_khz = 44;
  state.source_kbps = 1411;
  state.frame_rate = 25;
  return state;
}

int rowCount(HWND dialog) {
  return static_cast<int>(SendDlgItemMessage(dialog, ids::kCodecList, LVM_GETITEMCOUNT, 0, 0));
}

int focusedRow(HWND dialog) {
  return static_cast<int>(SendDlgItemMessage(dialog, ids::kCodecList, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The row the picker should preselect: the last compressor whose name holds either part.
int lastRowNamed(const media::Guid& category, const std::string& a, const std::string& b) {
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> all;
  int found = 0;
  if (devices.createClassEnumerator(category, &all) != media::kOk) {
    return 0;
  }
  std::unique_ptr<media::Moniker> moniker;
  for (int row = 1; all->next(&moniker) == media::kOk; ++row) {
    if (moniker->friendlyName().find(a) != std::string::npos ||
        moniker->friendlyName().find(b) != std::string::npos) {
      found = row;
    }
  }
  return found;
}

TEST(StepSequence, ExtractAudioBackKeepsNameAndCodecAndSwitchesFormat) {
  StepState state = freshState();
  const int mp3Row = lastRowNamed(media::ids::kAudioCompressorCategory, "Layer-3", "MP3");
  ASSERT_GT(mp3Row, 0) << "the engine offers an MP3 encoder";
  DialogVisits visits;
  visits.then(kAudio1, [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_EQ(itemText(d, ids::kFolderBox), "/media/clips");
    automation::SetText(d, ids::kNameBox, "take.one");
    automation::Click(d, ids::kOption2);  // MP3
    automation::Click(d, IDOK);
  });
  visits.then(kAudio2, [&](HWND d) {
    EXPECT_EQ(itemText(d, IDOK), "Extract");
    EXPECT_EQ(focusedRow(d), mp3Row);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, ids::kFormatList)));
    automation::Click(d, ids::kBack);
  });
  visits.then(kAudio1, [](HWND d) {
    EXPECT_EQ(itemText(d, ids::kNameBox), "take.one");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_EQ(IsDlgButtonChecked(d, ids::kOption2), BST_CHECKED);
    automation::Click(d, ids::kOption1);  // back to WAV
    automation::Click(d, IDOK);
  });
  visits.then(kAudio2, [&](HWND d) {
    // Preselection happens on the first visit only: the codec chosen before stays.
    EXPECT_EQ(focusedRow(d), mp3Row);
    automation::Click(d, IDOK);
  });
  EXPECT_TRUE(runStepSequence(SmjsAction::smjs_audio, state, nullptr));
  EXPECT_TRUE(visits.allUsed());
  EXPECT_TRUE(state.accepted);
  EXPECT_EQ(state.extract_to_mp3, 0);
  EXPECT_EQ(state.output_name, "take.one");
  EXPECT_EQ(state.output_base, "/media/clips/take.one");
  EXPECT_EQ(state.output_path, "/media/clips/take.one.wav");
  EXPECT_EQ(state.audio_codec_row, mp3Row);
  EXPECT_GE(state.audio_format_row, 0);
}

TEST(StepSequence, ExtractVideoWalksBackThroughBothPickersAndDropsTheAudioStep) {
  StepState state = freshState();
  state.include_audio = 1;
  state.fast_allowed = 1;
  state.fast_mode = 1;
  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 2)", [](HWND d) {
    EXPECT_EQ(IsDlgButtonChecked(d, ids::kOption3), BST_CHECKED);  // fast mode
    automation::SetText(d, ids::kNameBox, "scene");
    automation::Click(d, ids::kOption4);  // slow mode: one more step
    EXPECT_EQ(WindowText(d), "Korvane Wizard - Extract Video Fragment (Step 1 of 3)");
    automation::Click(d, IDOK);
  });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 2 of 3)", [](HWND d) {
    EXPECT_EQ(itemText(d, IDOK), "Next ->");
    automation::Click(d, IDOK);
  });
  int firstVideoRow = -1;
  visits.then("Korvane Wizard - Extract Video Fragment (Step 3 of 3)", [&](HWND d) {
    ASSERT_GT(rowCount(d), 2);
    automation::ChooseRow(d, ids::kCodecList, 1);
    automation::MoveTrackBar(d, ids::kKeyFrameTrack, 12);
    firstVideoRow = focusedRow(d);
    automation::Click(d, ids::kBack);
  });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 2 of 3)",
              [](HWND d) { automation::Click(d, ids::kBack); });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 3)", [](HWND d) {
    EXPECT_EQ(itemText(d, ids::kNameBox), "scene");
    automation::Click(d, ids::kOption2);  // video only
    automation::Click(d, IDOK);
  });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 2 of 2)", [&](HWND d) {
    EXPECT_EQ(focusedRow(d), 1);
    EXPECT_EQ(itemText(d, ids::kKeyFrameBox), "12");
    automation::Click(d, IDOK);
  });
  EXPECT_TRUE(runStepSequence(SmjsAction::smjs_video, state, nullptr));
  EXPECT_TRUE(visits.allUsed());
  EXPECT_EQ(firstVideoRow, 1);
  EXPECT_EQ(state.include_audio, 0);
  EXPECT_EQ(state.fast_mode, 0);
  EXPECT_EQ(state.video_codec_row, 1);
  EXPECT_EQ(state.key_frame_interval, 12);
  EXPECT_EQ(state.output_base, "/media/clips/scene.avi");
  EXPECT_EQ(state.output_path, "/media/clips/scene.avi");
}

TEST(StepSequence, CancelInAnyStepEndsTheJob) {
  struct Case {
    const char* name;
    int cancelAt;  // 0 first step, 1 audio picker, 2 video picker
    bool closeBox;
  };
  for (const Case& c : {Case{"first step", 0, false}, Case{"audio picker", 1, true},
                        Case{"video picker", 2, false}}) {
    SCOPED_TRACE(c.name);
    StepState state = freshState();
    state.join_with_audio = 1;
    DialogVisits visits;
    auto step = [&](int index) {
      return [&, index](HWND d) {
        if (index == c.cancelAt) {
          c.closeBox ? automation::CloseBox(d) : automation::Click(d, IDCANCEL);
          return;
        }
        if (index == 0) {
          automation::SetText(d, ids::kNameBox, "joined");
        }
        automation::Click(d, IDOK);
      };
    };
    visits.then("Korvane Wizard - Join Video Fragments (Step 1 of 3)", step(0));
    if (c.cancelAt >= 1) {
      visits.then("Korvane Wizard - Join Video Fragments (Step 2 of 3)", step(1));
    }
    if (c.cancelAt >= 2) {
      visits.then("Korvane Wizard - Join Video Fragments (Step 3 of 3)", step(2));
    }
    EXPECT_FALSE(runStepSequence(SmjsAction::smjs_joinvideo, state, nullptr));
    EXPECT_TRUE(visits.allUsed());
    EXPECT_FALSE(state.accepted);
    EXPECT_FALSE(state.went_back);
  }
}

TEST(StepSequence, AScriptFileOfTheWindowLayerAnswersTheSteps) {
  StepState state = freshState();
  automation::UseScript(std::string("dialog\t") + kAudio1 + "\ttext\t209\tvoice over\n" +
                        "dialog\t" + kAudio1 + "\tclick\t211\n" + "dialog\t" + kAudio1 +
                        "\tclick\t1\n" + "dialog\t" + kAudio2 + "\trow\t201\t0\n" + "dialog\t" +
                        kAudio2 + "\tclick\t1\n");
  // Only against a hang should the script not fit: the dialogs are closed.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    for (const char* title : {kAudio1, kAudio2}) {
      if (HWND d = automation::FindDialog(title)) {
        ADD_FAILURE() << "the script left " << title << " open";
        automation::CloseBox(d);
      }
    }
  });
  guard.start(60'000);
  EXPECT_TRUE(runStepSequence(SmjsAction::smjs_audio, state, nullptr));
  EXPECT_TRUE(automation::ScriptFinished());
  automation::UseScript("");
  EXPECT_EQ(state.extract_to_mp3, 1);
  EXPECT_EQ(state.audio_codec_row, 0);
  EXPECT_EQ(state.audio_format_row, -1);
  EXPECT_EQ(state.output_path, "/media/clips/voice over.wav");
  EXPECT_EQ(state.output_base, "/media/clips/voice over");
}

TEST(StepSequence, CodecStepsFollowTheOptions) {
  struct Case {
    SmjsAction action;
    void (*options)(StepState&);
    std::vector<std::string> titles;
    std::vector<std::string> buttons;
    std::vector<std::string> preferred;  // two a step
  };
  const std::vector<Case> cases = {
      {SmjsAction::smjs_image, [](StepState&) {}, {}, {}, {}},
      {SmjsAction::smjs_audio,
       [](StepState& s) { s.extract_to_mp3 = 1; },
       {"Korvane Wizard - Extract Audio Fragment (Step 2 of 2)"},
       {"Extract"},
       {"Layer-3", "MP3"}},
      {SmjsAction::smjs_joinaudio,
       [](StepState& s) { s.join_to_mp3 = 0; },
       {"Korvane Wizard - Join Audio Fragments (Step 2 of 2)"},
       {"Extract"},
       {"PCM", "ADPCM"}},
      {SmjsAction::smjs_video,
       [](StepState& s) {
         s.include_audio = 1;
         s.fast_mode = 1;
       },
       {"Korvane Wizard - Extract Video Fragment (Step 2 of 2)"},
       {"Extract"},
       {"DivX", "ADPCM"}},
      {SmjsAction::smjs_video,
       [](StepState& s) {
         s.include_audio = 0;
         s.fast_mode = 1;
       },
       {},
       {},
       {}},
      {SmjsAction::smjs_joinvideo,
       [](StepState& s) { s.join_with_audio = 0; },
       {"Korvane Wizard - Join Video Fragments (Step 2 of 2)"},
       {"Next ->"},
       {"DivX", "MJPEG"}},
      {SmjsAction::smjs_mix,
       [](StepState& s) { s.mix_with_video = 1; },
       {"Korvane Wizard - Mix Video and Audio (Step 2 of 3)",
        "Korvane Wizard - Mix Video and Audio (Step 3 of 3)"},
       {"Next ->", "Next ->"},
       {"DivX", "ADPCM", "DivX", "MJPEG"}},
      {SmjsAction::smjs_mix,
       [](StepState& s) {
         s.mix_with_video = 0;
         s.mix_to_mp3 = 0;
       },
       {"Korvane Wizard - Mix Video and Audio (Step 2 of 2)"},
       {"Extract"},
       {"ADPCM", "PCM"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    StepState state;
    cases[i].options(state);
    std::vector<std::string> titles, buttons, preferred;
    for (const CodecStep& step : codecStepsOf(cases[i].action, state)) {
      titles.push_back(step.title);
      buttons.push_back(step.button);
      preferred.push_back(step.preferred1);
      preferred.push_back(step.preferred2);
    }
    EXPECT_EQ(titles, cases[i].titles);
    EXPECT_EQ(buttons, cases[i].buttons);
    EXPECT_EQ(preferred, cases[i].preferred);
  }
}

}  // namespace
}  // namespace kvn::writer
