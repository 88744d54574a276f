#include "writer/jobs/audio_jobs.h"

#include "platform/system/text.h"
#include "platform/win32ui/message_numbers.h"
#include "writer/jobs/codec_routines.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/source_scan.h"
#include "writer/jobs/step_state.h"
#include "writer/jobs/timeline_steps.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

using media::HResult;

namespace {

constexpr const char* kProcessingTitle = "Korvane Wizard - Media Processing";

void audioStreamMissing() {
  showJobMessage("Audio stream was not found!", "Warning",
                 win32ui::MB_OK | win32ui::MB_ICONWARNING);
}

// After the scan: says what is missing, sets the start values and runs the step sequence;
// false when the job ends there. `mp3Choice` is the job's WAV/MP3 field, WAV at the start.
bool scanAndAsk(HResult scanned, SmjsAction action, int& mp3Choice) {
  if (media::failed(scanned)) {
    reportFailure(scanned);
    return false;
  }
  if (!jobState().has_audio) {
    audioStreamMissing();
    return false;
  }
  StepState& steps = stepState();
  mp3Choice = 0;
  steps.audio_codec_row = -1;
  JobDialogs* dialogs = jobDialogs();
  return dialogs && dialogs->runSteps(action, steps, jobState().owner_window);
}

}  // namespace

void runAudioGraph(bool toMp3) {
  StepState& steps = stepState();
  int channels = 2;
  int rate = 44100;
  pcmGroupChannelsAndRate(&channels, &rate);
  // An MP3 output is written under a temporary name and takes its ".mp3" name at the end: a
  // ".wav" file of the same name is never touched.
  steps.output_base += toMp3 ? ".mp3" : ".wav";
  OutputFile output;
  if (!reserveOutput(output, steps.output_base))
    return;
  HResult hr = build_audio_back_end(rate, output.temporaryPath());
  if (media::failed(hr)) {
    reportFailure(hr);
    return;
  }
  settleOutput(output, runBuiltGraph(kProcessingTitle, steps.output_base, false, 0));
}

void extract_audio() {
  JobState& job = jobState();
  StepState& steps = stepState();
  if (!scanAndAsk(scanAudioSource(job.source_path), SmjsAction::smjs_audio, steps.extract_to_mp3))
    return;

  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> group;
  std::shared_ptr<media::TimelineTrack> track;
  HResult hr = media::kOk;
  if (media::failed(hr = addAudioGroup(&group)) || media::failed(hr = addTrack(*group, &track)) ||
      media::failed(hr = addSource(*track, job.source_path, 0, job.job_end - job.job_begin,
                                   std::pair{job.job_begin, job.job_end}, false)) ||
      media::failed(hr = renderTimeline(false, false))) {
    reportFailure(hr);
    return;
  }
  runAudioGraph(steps.extract_to_mp3 == 1);
}

void join_audio() {
  JobState& job = jobState();
  StepState& steps = stepState();
  const auto& entries = fragmentList().entries();
  if (!scanAndAsk(scanAudioFragments(entries), SmjsAction::smjs_joinaudio, steps.join_to_mp3))
    return;

  job.job_begin = 0;
  double t = 0;
  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> group;
  std::shared_ptr<media::TimelineTrack> track;
  HResult hr = media::kOk;
  if (media::failed(hr = addAudioGroup(&group)) || media::failed(hr = addTrack(*group, &track))) {
    reportFailure(hr);
    return;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!job.fragment_has_audio[i])
      continue;  // no audio: left out, takes no time
    const double len = entries[i].end - entries[i].begin;
    hr = addSource(*track, system::utf16ToUtf8(entries[i].path), t, t + len,
                   std::pair{entries[i].begin, entries[i].end}, false);
    if (media::failed(hr)) {
      reportFailure(hr);
      return;
    }
    t += len;
  }
  job.job_end = t;
  if (media::failed(hr = renderTimeline(false, true))) {
    reportFailure(hr);
    return;
  }
  runAudioGraph(steps.join_to_mp3 == 1);
}

}  // namespace kvn::writer
