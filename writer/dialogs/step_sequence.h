#pragma once
// The steps of one operation: its first-step dialog, then the codec pickers its options call
// for, each given its title, accept caption and the names it prefers. Back in an audio picker
// returns to the first step; Back in a video picker returns to the audio picker when the
// sequence has one, else to the first step; the sequence then goes on with the options as they
// are now. Cancel anywhere ends the job.
#include <string>
#include <vector>

#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

struct CodecStep {
  enum class Kind { Audio, Video } kind = Kind::Audio;
  std::string title;
  std::string button;
  std::string preferred1;
  std::string preferred2;
};

// The codec steps after the first step, for the options now in `state`.
std::vector<CodecStep> codecStepsOf(SmjsAction action, const StepState& state);

// Shows the whole sequence; true when its last step was accepted.
bool runStepSequence(SmjsAction action, StepState& state, win32ui::HWND owner);

}  // namespace kvn::writer
