#include "writer/jobs/smjs_job_runner.h"

#include "platform/media/device_enumerator.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_guids.h"
#include "platform/system/text.h"
#include "writer/jobs/audio_jobs.h"
#include "writer/jobs/avifile_engine.h"
#include "writer/jobs/frame_grab.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/video_jobs.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

namespace {

constexpr const char* kEmptyFragmentText =
    "The fragment is empty: it ends where it begins. Please mark a fragment that lasts.";

// The folder part of a path: up to, not including, its last separator; nothing without one.
bool folderOf(const std::string& path, std::string* folder) {
  const size_t at = path.find_last_of("/\\");
  if (at == std::string::npos)
    return false;
  *folder = path.substr(0, at);
  return true;
}

void setJobStateFrom(JobState& job, const SmjsJob& object) {
  StepState& steps = job.steps;
  job.logo_path = object.InsertBitmapPath;
  job.logo_x = object.percentX;
  job.logo_y = object.percentY;
  steps.audio_format_row = -1;
  steps.include_audio = 1;
  folderOf(object.FilePath, &steps.output_folder);
  job.job_begin = object.PosBegin;
  job.job_end = object.PosEnd;
  job.source_path = object.FilePath;
  steps.output_path = object.OutFilePath;
  steps.picker_check_pending = false;
  steps.source_files.clear();
  const SmjsAction action = actionFromCode(object.action);
  if (action == SmjsAction::smjs_joinvideo || action == SmjsAction::smjs_joinaudio ||
      action == SmjsAction::smjs_mix) {
    for (const FragmentEntry& entry : fragmentList().entries())
      steps.source_files.push_back(system::utf16ToUtf8(entry.path));
  } else {
    steps.source_files.push_back(object.FilePath);
  }
  // Every job with a picker shares one device enumerator.
  job.devices = std::make_unique<media::DeviceEnumerator>();
}

}  // namespace

void SmjsJobRunner::prepare() {
  if (JobDialogs* dialogs = jobDialogs())
    dialogs->prepare();
}

void SmjsJobRunner::actionChosen(int32_t code) {
  const SmjsAction action = actionFromCode(code);
  if (action == SmjsAction::smjs_image)
    return;
  media::prepareCategory(media::ids::kAudioCompressorCategory);
  if (action == SmjsAction::smjs_video || action == SmjsAction::smjs_joinvideo ||
      action == SmjsAction::smjs_mix)
    media::prepareCategory(media::ids::kVideoCompressorCategory);
}

void SmjsJobRunner::dxRip(const SmjsJob& object) {
  JobState& job = jobState();
  JobDialogs* dialogs = jobDialogs();
  job.owner_window = dialogs ? dialogs->findOwner() : DialogOwner{};
  if (!media::createFilterGraph()) {
    showJobMessage(job, "Please, install DirectX.", "Warning!", MessageIcon::none);
    return;
  }
  setJobStateFrom(job, object);
  const SmjsAction action = actionFromCode(object.action);
  // A fragment with no length would give a file with nothing in it, shown as complete. (The
  // frame grab takes one instant; an empty entry of a join or mix just takes no time.)
  if ((action == SmjsAction::smjs_audio || action == SmjsAction::smjs_video) &&
      !(job.job_end > job.job_begin)) {
    showJobMessage(job, kEmptyFragmentText, "Warning", MessageIcon::warning);
    return;
  }
  switch (action) {
    case SmjsAction::smjs_image:
      job.steps.image_path = object.OutFilePath;
      extract_image(job, object.PosEnd);
      break;
    case SmjsAction::smjs_audio:
      extract_audio(job);
      break;
    case SmjsAction::smjs_video:
      extract_video(job);
      break;
    case SmjsAction::smjs_joinvideo:
      join_video(job);
      break;
    case SmjsAction::smjs_joinaudio:
      join_audio(job);
      break;
    case SmjsAction::smjs_mix:
      mix(job);
      break;
  }
  if (job.graph)
    job.graph->stop();
  job.releaseGraph();
}

SmjsJobRunner::SmjsJobRunner() = default;
SmjsJobRunner::~SmjsJobRunner() = default;

void SmjsJobRunner::Rip(SmjsJob& job) {
  if (!aviFileEngine_)
    aviFileEngine_ = std::make_unique<AviFileEngine>();
  aviFileEngine_->Rip(job);
}

void installSmjsJobRunner() {
  setJobRunner(std::make_unique<SmjsJobRunner>());
}

}  // namespace kvn::writer
