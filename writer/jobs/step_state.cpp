#include "writer/jobs/step_state.h"

#include <filesystem>
#include <system_error>

namespace kvn::writer {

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

std::string finalOutputName(SmjsAction action, const StepState& state) {
  switch (action) {
    case SmjsAction::smjs_image:
      return state.image_path;
    case SmjsAction::smjs_video:
    case SmjsAction::smjs_joinvideo:
      return state.output_base;
    case SmjsAction::smjs_audio:
      return state.output_base + (state.extract_to_mp3 == 1 ? ".mp3" : ".wav");
    case SmjsAction::smjs_joinaudio:
      return state.output_base + (state.join_to_mp3 == 1 ? ".mp3" : ".wav");
    case SmjsAction::smjs_mix:
    default:
      if (state.mix_with_video == 1)
        return state.output_base;
      return state.output_base + (state.mix_to_mp3 == 1 ? ".mp3" : ".wav");
  }
}

bool namesASourceFile(const std::string& path, const StepState& state) {
  for (const std::string& source : state.source_files) {
    std::error_code error;
    if (std::filesystem::equivalent(path, source, error))
      return true;
  }
  return false;
}

}  // namespace kvn::writer
