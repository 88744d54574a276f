#include "writer/jobs/job_state.h"

namespace kvn::writer {

void JobState::releaseGraph() {
  seeking = nullptr;
  range_position = nullptr;
  range_pin.reset();
  avi_mux.reset();
  graph.reset();
  render_engine.reset();
  timeline.reset();
  audio_compressor.reset();
  video_compressor.reset();
}

JobState& jobState() {
  static JobState state;
  return state;
}

}  // namespace kvn::writer
