#include "writer/jobs/step_state.h"

namespace kvn::writer {

StepState& stepState() {
  static StepState state;
  return state;
}

void applyAcceptedOutputNames(SmjsAction action, StepState& state) {
  const std::string base = state.output_folder + "/" + state.output_name;
  const bool video = action == SmjsAction::smjs_video || action == SmjsAction::smjs_joinvideo ||
                     (action == SmjsAction::smjs_mix && state.mix_with_video == 1);
  switch (action) {
    case SmjsAction::smjs_image:
      state.output_name += state.image_as_jpeg == 1 ? ".jpg" : ".bmp";
      state.image_path = state.output_folder + "/" + state.output_name;
      return;
    default:
      if (video) {
        state.output_base = base + ".avi";
        state.output_path = state.output_base;
      } else {
        state.output_base = base;
        state.output_path = base + ".wav";
      }
  }
}

}  // namespace kvn::writer
