#pragma once
// JobState: the writer's process-wide state of the job being run: the owner of its dialogs and
// message boxes, the paths, the span being written (`job_begin`, `job_end`, seconds), what the
// scan of the sources found, the dialogs' record of the user's choices (`steps`) and the graph
// objects of the job. There is one for the process (jobState()); the job runner hands it to the
// job code it runs, which takes it as a parameter. Fields keep their values from an earlier job
// of the same process unless a job sets them. Used on the server's main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/device_enumerator.h"
#include "platform/media/filter_graph.h"
#include "platform/media/render_engine.h"
#include "platform/media/timeline.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

struct JobState {
  DialogOwner owner_window;
  std::string source_path;
  std::string logo_path;
  int32_t logo_x = 0;  // thousandths
  int32_t logo_y = 0;
  double job_begin = 0;
  double job_end = 0;
  std::string temp_path;
  bool has_audio = false;
  bool has_video = false;
  std::vector<bool> fragment_has_audio;
  std::vector<bool> fragment_has_video;
  double stream_length = 0;
  // The first audio stream's own format, used for the PCM group format when no compressor
  // format was chosen.
  int source_channels = 2;
  int source_rate = 44100;
  // The step dialogs' record: the runner's start values, then the user's choices.
  StepState steps;

  // Graph objects of the job being run.
  std::unique_ptr<media::DeviceEnumerator> devices;
  std::shared_ptr<media::Filter> audio_compressor;
  std::shared_ptr<media::Filter> video_compressor;
  std::shared_ptr<media::Timeline> timeline;
  std::shared_ptr<media::RenderEngine> render_engine;
  std::shared_ptr<media::FilterGraph> graph;
  std::shared_ptr<media::Filter> avi_mux;
  media::Positioning* seeking = nullptr;
  // The source position interface that the range was set on (kept with its pin).
  std::shared_ptr<media::Pin> range_pin;
  media::Positioning* range_position = nullptr;

  // Drops the graph objects of the job (the compressors, engine, graph and positions).
  void releaseGraph();
};

// The process's job state, for the job runner (which passes it on) and its tests.
JobState& jobState();

}  // namespace kvn::writer
