#include "writer/dialogs/step_sequence.h"

#include "platform/win32ui/message_numbers.h"
#include "writer/dialogs/audio_codec_picker.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_text.h"
#include "writer/dialogs/first_step_dialog.h"
#include "writer/dialogs/video_codec_picker.h"

namespace kvn::writer {

namespace {

using Kind = CodecStep::Kind;

CodecStep audioStep(std::string title, const char* button, const char* preferred1,
                    const char* preferred2) {
  return CodecStep{Kind::Audio, std::move(title), button, preferred1, preferred2};
}

CodecStep videoStep(std::string title) {
  return CodecStep{Kind::Video, std::move(title), kNextCaption, "DivX", "MJPEG"};
}

// The audio picker of an audio-only output: WAV prefers PCM codecs, MP3 the Layer-3 ones.
CodecStep audioOutputStep(std::string title, bool toMp3, const char* wav1, const char* wav2) {
  return toMp3 ? audioStep(std::move(title), kExtractCaption, "Layer-3", "MP3")
               : audioStep(std::move(title), kExtractCaption, wav1, wav2);
}

}  // namespace

std::vector<CodecStep> codecStepsOf(SmjsAction action, const StepState& state) {
  std::vector<CodecStep> steps;
  switch (action) {
    case SmjsAction::smjs_image:
      break;
    case SmjsAction::smjs_audio:
      steps.push_back(audioOutputStep("Korvane Wizard - Extract Audio Fragment (Step 2 of 2)",
                                      state.extract_to_mp3 == 1, "PCM", "ADPCM"));
      break;
    case SmjsAction::smjs_joinaudio:
      steps.push_back(audioOutputStep("Korvane Wizard - Join Audio Fragments (Step 2 of 2)",
                                      state.join_to_mp3 == 1, "PCM", "ADPCM"));
      break;
    case SmjsAction::smjs_video: {
      const bool audio = state.include_audio == 1;
      const bool slow = state.fast_mode != 1;
      if (audio) {
        steps.push_back(slow ? audioStep("Korvane Wizard - Extract Video Fragment (Step 2 of 3)",
                                         kNextCaption, "DivX", "ADPCM")
                             : audioStep("Korvane Wizard - Extract Video Fragment (Step 2 of 2)",
                                         kExtractCaption, "DivX", "ADPCM"));
      }
      if (slow) {
        steps.push_back(videoStep(audio ? "Korvane Wizard - Extract Video Fragment (Step 3 of 3)"
                                        : "Korvane Wizard - Extract Video Fragment (Step 2 of 2)"));
      }
      break;
    }
    case SmjsAction::smjs_joinvideo: {
      const bool audio = state.join_with_audio == 1;
      if (audio) {
        steps.push_back(audioStep("Korvane Wizard - Join Video Fragments (Step 2 of 3)",
                                  kNextCaption, "DivX", "ADPCM"));
      }
      steps.push_back(videoStep(audio ? "Korvane Wizard - Join Video Fragments (Step 3 of 3)"
                                      : "Korvane Wizard - Join Video Fragments (Step 2 of 2)"));
      break;
    }
    case SmjsAction::smjs_mix:
    default:
      if (state.mix_with_video == 1) {
        steps.push_back(audioStep("Korvane Wizard - Mix Video and Audio (Step 2 of 3)",
                                  kNextCaption, "DivX", "ADPCM"));
        steps.push_back(videoStep("Korvane Wizard - Mix Video and Audio (Step 3 of 3)"));
      } else {
        steps.push_back(audioOutputStep("Korvane Wizard - Mix Video and Audio (Step 2 of 2)",
                                        state.mix_to_mp3 == 1, "ADPCM", "PCM"));
      }
      break;
  }
  return steps;
}

bool runStepSequence(SmjsAction action, StepState& state, win32ui::HWND owner) {
  for (;;) {
    FirstStepDialog first(action, state);
    if (first.show(owner) != win32ui::IDOK) {
      return false;
    }
    const std::vector<CodecStep> steps = codecStepsOf(action, state);
    size_t at = 0;
    bool backToFirst = false;
    while (at < steps.size() && !backToFirst) {
      const CodecStep& step = steps[at];
      state.step_title = step.title;
      state.step_button = step.button;
      state.preferred_name_1 = step.preferred1;
      state.preferred_name_2 = step.preferred2;
      int result = win32ui::IDCANCEL;
      if (step.kind == Kind::Audio) {
        AudioCodecPicker picker(state, owner);
        result = picker.show(owner);
      } else {
        VideoCodecPicker picker(state);
        result = picker.show(owner);
      }
      if (result == win32ui::IDOK) {
        ++at;
      } else if (result == ids::kBack) {
        // A video picker goes back to the audio picker before it, if the sequence has one.
        if (step.kind == Kind::Video && at > 0 && steps[at - 1].kind == Kind::Audio) {
          --at;
        } else {
          backToFirst = true;
        }
      } else {
        return false;
      }
    }
    if (!backToFirst) {
      return true;
    }
  }
}

}  // namespace kvn::writer
