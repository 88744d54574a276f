#pragma once
// JobDialogs: everything a job shows or asks, as the job code calls it; the job code itself holds
// no window. findOwner finds the window that owns the job's dialogs and message boxes (the
// wizard window; an empty owner when there is none). runSteps shows the step sequence of one
// operation (its first-step dialog, then the codec pickers it needs, with Back between them)
// and answers whether the last step was accepted; a Cancel anywhere answers false. runProgress
// shows the progress dialog, which starts the graph, shows the seconds written, stops it on the
// user's demand and answers `completed` (the graph reported its end). showCodecConfiguration
// shows a compressor's own configuration dialog (kNoInterface when the codec offers none).
// chooseCompression shows the older engine's compression options dialog from `options` and
// answers false when the user cancels. showMessage shows a message box with an OK button alone.
// All are modal, on the thread of the job's call, owned by `owner`. prepare runs once at the
// server's start on a thread of its own, while the application lives: it may make ready what the
// first dialog shows, so that it opens sooner.
//
// The writer's dialogs install the real implementation at program start (setJobDialogs); with
// none installed there is no owner, every step sequence and compression choice is cancelled and
// a message goes to the standard error stream.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/avifile/compress_options.h"
#include "platform/media/filter_graph.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

// The window that owns a job's dialogs and message boxes, as the dialogs found it: the job code
// keeps it and hands it back, and never looks into it. Empty: no owner.
struct DialogOwner {
  void* window = nullptr;
  bool operator==(const DialogOwner&) const = default;
};

// The icon of a job's message box.
enum class MessageIcon { none, warning, information };

// The progress dialog's inputs for one graph run.
struct ProgressRun {
  DialogOwner owner;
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
  virtual void prepare() {}
  virtual DialogOwner findOwner() = 0;
  virtual bool runSteps(SmjsAction action, StepState& state, DialogOwner owner) = 0;
  virtual bool runProgress(const ProgressRun& run) = 0;
  virtual media::HResult showCodecConfiguration(media::Filter& /*compressor*/,
                                                DialogOwner /*owner*/) {
    return media::kNoInterface;
  }
  virtual bool chooseCompression(DialogOwner owner, avifile::CompressOptions* options) = 0;
  virtual void showMessage(DialogOwner owner, const std::string& text, const std::string& caption,
                           MessageIcon icon) = 0;
};

void setJobDialogs(std::unique_ptr<JobDialogs> dialogs);
// The installed dialogs; nullptr when none are.
JobDialogs* jobDialogs();

}  // namespace kvn::writer
