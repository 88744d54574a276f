#pragma once
// JobDialogs: the dialogs a job shows, as the job code calls them. runSteps shows the step
// sequence of one operation (its first-step dialog, then the codec pickers it needs, with Back
// between them) and answers whether the last step was accepted; a Cancel anywhere answers
// false. runProgress shows the progress dialog, which starts the graph, shows the seconds
// written, stops it on the user's demand and answers `completed` (the graph reported its end).
// showCodecConfiguration shows a compressor's own configuration dialog (kNoInterface when the
// codec offers none). All are modal, on the thread of the dxRip call, owned by `owner`.
//
// The writer's dialogs install the real implementation at program start (setJobDialogs); with
// none installed every step sequence is cancelled.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/filter_graph.h"
#include "platform/win32ui/types.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

// The progress dialog's inputs for one graph run.
struct ProgressRun {
  win32ui::HWND owner = nullptr;
  std::string step_title;
  std::string destination;  // output_base as shown under "Destination File:"
  double job_begin = 0;
  double job_end = 0;
  int64_t position_base = 0;  // 100 ns
  bool auto_close = false;
  std::shared_ptr<media::FilterGraph> graph;  // control and events
  media::Positioning* seeking = nullptr;
};

class JobDialogs {
 public:
  virtual ~JobDialogs() = default;
  virtual bool runSteps(SmjsAction action, StepState& state, win32ui::HWND owner) = 0;
  virtual bool runProgress(const ProgressRun& run) = 0;
  virtual media::HResult showCodecConfiguration(media::Filter& /*compressor*/,
                                                win32ui::HWND /*owner*/) {
    return media::kNoInterface;
  }
};

void setJobDialogs(std::unique_ptr<JobDialogs> dialogs);
// The installed dialogs; nullptr when none are.
JobDialogs* jobDialogs();

}  // namespace kvn::writer
