#include "writer/jobs/audio_jobs.h"

#include "platform/system/text.h"
#include "writer/jobs/codec_routines.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/source_scan.h"
#include "writer/jobs/timeline_steps.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

using media::HResult;

namespace {

constexpr const char* kProcessingTitle = "Korvane Wizard - Media Processing";

void audioStreamMissing(const JobState& job) {
  showJobMessage(job, "Audio stream was not found!", "Warning", MessageIcon::warning);
}

// After the scan: says what is missing, sets the start values and runs the step sequence;
// false when the job ends there. `mp3Choice` is the job's WAV/MP3 field, WAV at the start.
bool scanAndAsk(JobState& job, HResult scanned, SmjsAction action, int& mp3Choice) {
  if (media::failed(scanned)) {
    reportFailure(job, scanned);
    return false;
  }
  if (!job.has_audio) {
    audioStreamMissing(job);
    return false;
  }
  mp3Choice = 0;
  job.steps.audio_codec_row = -1;
  JobDialogs* dialogs = jobDialogs();
  return dialogs && dialogs->runSteps(action, job.steps, job.owner_window);
}

}  // namespace

void runAudioGraph(JobState& job, bool toMp3) {
  StepState& steps = job.steps;
  int channels = 2;
  int rate = 44100;
  pcmGroupChannelsAndRate(job, &channels, &rate);
  // An MP3 output is written under a temporary name and takes its ".mp3" name at the end: a
  // ".wav" file of the same name is never touched.
  steps.output_base += toMp3 ? ".mp3" : ".wav";
  OutputFile output;
  if (!reserveOutput(job, output, steps.output_base))
    return;
  HResult hr = build_audio_back_end(job, rate, output.temporaryPath());
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return;
  }
  settleOutput(job, output, runBuiltGraph(job, kProcessingTitle, steps.output_base, false, 0));
}

void extract_audio(JobState& job) {
  StepState& steps = job.steps;
  if (!scanAndAsk(job, scanAudioSource(job, job.source_path), SmjsAction::smjs_audio,
                  steps.extract_to_mp3))
    return;

  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> group;
  std::shared_ptr<media::TimelineTrack> track;
  HResult hr = media::kOk;
  if (media::failed(hr = addAudioGroup(job, &group)) ||
      media::failed(hr = addTrack(job, *group, &track)) ||
      media::failed(hr = addSource(job, *track, job.source_path, 0, job.job_end - job.job_begin,
                                   std::pair{job.job_begin, job.job_end}, false)) ||
      media::failed(hr = renderTimeline(job, false, false))) {
    reportFailure(job, hr);
    return;
  }
  runAudioGraph(job, steps.extract_to_mp3 == 1);
}

void join_audio(JobState& job) {
  StepState& steps = job.steps;
  const auto& entries = fragmentList().entries();
  if (!scanAndAsk(job, scanAudioFragments(job, entries), SmjsAction::smjs_joinaudio,
                  steps.join_to_mp3))
    return;

  job.job_begin = 0;
  double t = 0;
  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> group;
  std::shared_ptr<media::TimelineTrack> track;
  HResult hr = media::kOk;
  if (media::failed(hr = addAudioGroup(job, &group)) ||
      media::failed(hr = addTrack(job, *group, &track))) {
    reportFailure(job, hr);
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!job.fragment_has_audio[i])
      continue;  // no audio: left out, takes no time
    const double len = entries[i].end - entries[i].begin;
    hr = addSource(job, *track, system::utf16ToUtf8(entries[i].path), t, t + len,
                   std::pair{entries[i].begin, entries[i].end}, false);
    if (media::failed(hr)) {
      reportFailure(job, hr);
      return;
    }
    t += len;
  }
  job.job_end = t;
  if (media::failed(hr = renderTimeline(job, false, true))) {
    reportFailure(job, hr);
    return;
  }
  runAudioGraph(job, steps.join_to_mp3 == 1);
}

}  // namespace kvn::writer
