#include "writer/jobs/video_jobs.h"

#include <algorithm>

#include "platform/media/media_guids.h"
#include "platform/system/text.h"
#include "writer/jobs/audio_jobs.h"
#include "writer/jobs/codec_routines.h"
#include "writer/jobs/graph_routines.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/logo_track.h"
#include "writer/jobs/source_scan.h"
#include "writer/jobs/temporary_file.h"
#include "writer/jobs/timeline_steps.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

using media::HResult;

namespace {

constexpr const char* kProcessingTitle = "Korvane Wizard - Media Processing";
constexpr const char* kPhaseOneTitle = "Korvane Wizard - Media Processing PHASE 1 of 2";
constexpr const char* kPhaseTwoTitle = "Korvane Wizard - Media Processing PHASE 2 of 2";

void streamMissing(const JobState& job, const char* text) {
  showJobMessage(job, text, "Warning", MessageIcon::warning);
}

void videoStartValues(JobState& job) {
  StepState& steps = job.steps;
  steps.video_codec_row = -1;
  steps.audio_codec_row = -1;
  steps.video_quality = 100;
  steps.key_frame_interval = 60;
}

bool runVideoSteps(JobState& job, SmjsAction action) {
  JobDialogs* dialogs = jobDialogs();
  return dialogs && dialogs->runSteps(action, job.steps, job.owner_window);
}

// The source's own video type, as the media detector reports it.
HResult firstVideoType(const std::string& path, media::MediaType* type, double* length) {
  StreamFound video;
  const HResult hr = findFirstVideoStream(path, &video);
  if (media::failed(hr))
    return hr;
  *type = video.type;
  if (length)
    *length = video.length;
  return media::kOk;
}

HResult setCopyType(media::TimelineGroup& group, const media::MediaType& type) {
  HResult hr = group.setMediaType(type);
  if (media::failed(hr))
    return hr;
  return group.setSmartRecompressFormat({0, type});
}

// The video compressor of the chosen row with its settings.
void prepareVideoCompressor(JobState& job) {
  create_video_compressor(job);
  apply_video_settings(job);
}

// The fragments back to back on one track, each in list order at its place on the timeline:
// entries with neither stream are skipped, an entry without this track's stream leaves its length
// empty. *end (when given) is where the last one ends.
HResult layFragmentsBackToBack(JobState& job, media::TimelineTrack& track,
                               const std::vector<FragmentEntry>& entries, bool video, double* end) {
  const std::vector<bool>& hasStream = video ? job.fragment_has_video : job.fragment_has_audio;
  double t = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!job.fragment_has_video[i] && !job.fragment_has_audio[i])
      continue;
    const double len = entries[i].end - entries[i].begin;
    if (hasStream[i]) {
      const HResult hr = addSource(job, track, system::utf16ToUtf8(entries[i].path), t, t + len,
                                   std::pair{entries[i].begin, entries[i].end}, video);
      if (media::failed(hr))
        return hr;
    }
    t += len;
  }
  if (end)
    *end = t;
  return media::kOk;
}

}  // namespace

int probe_container(const JobState& job, const std::string& path) {
  std::shared_ptr<media::Filter> source;
  HResult hr = media::createFilter(media::ids::kAsyncFileSource, &source);
  auto* loader = source ? source->control<media::FileSourceControl>() : nullptr;
  if (media::succeeded(hr) && !loader)
    hr = media::kNoInterface;
  if (media::succeeded(hr))
    hr = loader->load(path);
  std::shared_ptr<media::Pin> pin;
  if (media::succeeded(hr) && !(pin = find_pin(*source, media::PinDirection::Output)))
    hr = media::kNotFound;
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return 0;
  }
  const media::Guid codes[] = {media::ids::kSubtypeAiff,       media::ids::kSubtypeAsf,
                               media::ids::kSubtypeAvi,        media::ids::kSubtypeAu,
                               media::ids::kSubtypeDssAudio,   media::ids::kSubtypeDssVideo,
                               media::ids::kSubtypeMpeg1Audio, media::ids::kSubtypeMpeg1System,
                               media::ids::kSubtypeMpeg1Video, media::ids::kSubtypeMpeg1VideoCd,
                               media::ids::kSubtypeWave};
  for (const auto& type : pin->mediaTypes()) {
    if (type.majorType != media::ids::kMediaTypeStream)
      continue;
    for (int i = 0; i < 11; ++i) {
      if (type.subtype == codes[i])
        return i + 1;
    }
  }
  return 0;
}

void extract_video(JobState& job) {
  StepState& steps = job.steps;
  HResult hr = scanVideoSource(job, job.source_path);
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return;
  }
  if (!job.has_video) {
    streamMissing(job, "Video stream was not found!");
    return;
  }
  videoStartValues(job);
  steps.fast_allowed = steps.fast_mode = probe_container(job, job.source_path) == 3 ? 1 : 0;
  steps.include_audio = job.has_audio ? 1 : 0;
  if (!runVideoSteps(job, SmjsAction::smjs_video))
    return;

  const bool fast = steps.fast_mode == 1;
  const bool withAudio = steps.include_audio == 1 && job.has_audio;
  const bool twoPhases = fast && withAudio;
  const double len = job.job_end - job.job_begin;
  auto fail = [&job](HResult code) { reportFailure(job, code); };

  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> video;
  std::shared_ptr<media::TimelineTrack> track;
  hr = fast ? addUntypedGroup(job, &video) : addVideoGroup(job, &video);
  if (media::failed(hr))
    return fail(hr);
  if (!fast)
    add_logo_track(job, *video);
  if (media::failed(hr = addTrack(job, *video, &track)))
    return fail(hr);
  if (fast) {
    hr = addSource(job, *track, job.source_path, 0, job.stream_length, std::nullopt, false);
  } else {
    hr = addSource(job, *track, job.source_path, 0, len, std::pair{job.job_begin, job.job_end},
                   true);
  }
  if (media::failed(hr))
    return fail(hr);
  if (fast) {
    media::MediaType type;
    if (media::failed(hr = firstVideoType(job.source_path, &type, nullptr)) ||
        media::failed(hr = setCopyType(*video, type)))
      return fail(hr);
  } else {
    prepareVideoCompressor(job);
    if (withAudio) {
      std::shared_ptr<media::TimelineGroup> audio;
      std::shared_ptr<media::TimelineTrack> audioTrack;
      if (media::failed(hr = addAudioGroup(job, &audio)) ||
          media::failed(hr = addTrack(job, *audio, &audioTrack)) ||
          media::failed(hr = addSource(job, *audioTrack, job.source_path, 0, len,
                                       std::pair{job.job_begin, job.job_end}, false)))
        return fail(hr);
    }
  }
  if (media::failed(hr = renderTimeline(job, fast, false)))
    return fail(hr);
  bypass_filter_class(job, *job.graph, true);

  // Phase 1 writes a file of this job's own in the temporary folder (gone when the job ends);
  // a single phase writes beside the output and gives it its name at the end.
  TemporaryFile phaseOne;
  OutputFile output;
  if (twoPhases) {
    if (media::failed(hr = phaseOne.create("kwavitmp", ".avi")))
      return fail(hr);
    job.temp_path = phaseOne.path();
  } else if (!reserveOutput(job, output, steps.output_path)) {
    return;
  }
  const std::string& file = twoPhases ? job.temp_path : output.temporaryPath();
  if (media::failed(hr = buildAviBackEnd(job, !fast && withAudio, !fast, file)))
    return fail(hr);
  remove_unconnected_filters(*job.graph);
  if (!fast && withAudio && media::failed(hr = setMuxInterleaving(job, false)))
    return fail(hr);
  if (!fast && media::failed(hr = configureVideoCodec(job)))
    return fail(hr);

  const int64_t positionBase = fast ? static_cast<int64_t>(job.job_begin * 10'000'000) : 0;
  const GraphOutcome outcome = runBuiltGraph(job, twoPhases ? kPhaseOneTitle : kProcessingTitle,
                                             steps.output_base, twoPhases, positionBase);
  if (!twoPhases) {
    settleOutput(job, output, outcome);
  } else if (outcome == GraphOutcome::Completed) {
    if (job.range_position)
      job.range_position->getStopTime(&job.job_end);
    // Phase 1 copied up to the stop time or the end of the source's picture, whichever came
    // first: phase 2 takes the sound of that span, not of what lies past the end.
    if (job.stream_length > 0)
      job.job_end = std::min(job.job_end, job.stream_length);
    run_phase_two(job);
  }
}

void run_phase_two(JobState& job) {
  StepState& steps = job.steps;
  auto fail = [&job](HResult code) { reportFailure(job, code); };
  if (job.render_engine)
    job.render_engine->scrapIt();
  job.releaseGraph();

  media::MediaType tempType;
  double lv = 0;
  HResult hr = firstVideoType(job.temp_path, &tempType, &lv);
  if (media::failed(hr))
    return fail(hr);
  job.job_begin = job.job_end - lv;

  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> video, audio;
  std::shared_ptr<media::TimelineTrack> track, audioTrack;
  if (media::failed(hr = addUntypedGroup(job, &video)) ||
      media::failed(hr = addTrack(job, *video, &track)) ||
      media::failed(hr = addSource(job, *track, job.temp_path, 0, lv, std::nullopt, false)) ||
      media::failed(hr = setCopyType(*video, tempType)))
    return fail(hr);
  if (media::failed(hr = addAudioGroup(job, &audio)) ||
      media::failed(hr = addTrack(job, *audio, &audioTrack)) ||
      media::failed(hr = addSource(job, *audioTrack, job.source_path, 0, lv,
                                   std::pair{job.job_begin, job.job_end}, false)))
    return fail(hr);
  if (media::failed(hr = renderTimeline(job, true, false)))
    return fail(hr);
  bypass_filter_class(job, *job.graph, false);
  OutputFile output;
  if (!reserveOutput(job, output, steps.output_path))
    return;
  if (media::failed(hr = buildAviBackEnd(job, true, false, output.temporaryPath())))
    return fail(hr);
  remove_unconnected_filters(*job.graph);
  if (media::failed(hr = setMuxInterleaving(job, true)))
    return fail(hr);
  settleOutput(job, output, runBuiltGraph(job, kPhaseTwoTitle, steps.output_base, false, 0));
}

void join_video(JobState& job) {
  StepState& steps = job.steps;
  const auto& entries = fragmentList().entries();
  auto fail = [&job](HResult code) { reportFailure(job, code); };
  HResult hr = scanFragments(job, entries, false);
  if (media::failed(hr))
    return fail(hr);
  if (!job.has_video) {
    streamMissing(job, "Video stream was not found!");
    return;
  }
  videoStartValues(job);
  steps.join_with_audio = 1;
  if (!runVideoSteps(job, SmjsAction::smjs_joinvideo))
    return;
  const bool withAudio = steps.join_with_audio == 1 && job.has_audio;

  job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineGroup> video;
  std::shared_ptr<media::TimelineTrack> track;
  if (media::failed(hr = addVideoGroup(job, &video)))
    return fail(hr);
  job.job_begin = 0;
  job.job_end = 0;
  for (const auto& entry : entries)
    job.job_end += entry.end - entry.begin;
  add_logo_track(job, *video);
  if (media::failed(hr = addTrack(job, *video, &track)))
    return fail(hr);
  // Every entry with a stream takes its length on both tracks, so video and audio stay in step.
  if (media::failed(hr = layFragmentsBackToBack(job, *track, entries, true, &job.job_end)))
    return fail(hr);
  prepareVideoCompressor(job);
  if (withAudio) {
    std::shared_ptr<media::TimelineGroup> audio;
    std::shared_ptr<media::TimelineTrack> audioTrack;
    if (media::failed(hr = addAudioGroup(job, &audio)) ||
        media::failed(hr = addTrack(job, *audio, &audioTrack)) ||
        media::failed(hr = layFragmentsBackToBack(job, *audioTrack, entries, false, nullptr)))
      return fail(hr);
  }
  if (media::failed(hr = renderTimeline(job, false, true)))
    return fail(hr);
  OutputFile output;
  if (!reserveOutput(job, output, steps.output_path))
    return;
  if (media::failed(hr = buildAviBackEnd(job, withAudio, true, output.temporaryPath())))
    return fail(hr);
  if (withAudio && media::failed(hr = setMuxInterleaving(job, false)))
    return fail(hr);
  if (media::failed(hr = configureVideoCodec(job)))
    return fail(hr);
  settleOutput(job, output, runBuiltGraph(job, kProcessingTitle, steps.output_base, false, 0));
}

void mix(JobState& job) {
  StepState& steps = job.steps;
  const auto& entries = fragmentList().entries();
  auto fail = [&job](HResult code) { reportFailure(job, code); };
  HResult hr = scanFragments(job, entries, true);
  if (media::failed(hr))
    return fail(hr);
  if (!job.has_audio) {
    streamMissing(job, "Audio stream was not found!");
    return;
  }
  videoStartValues(job);
  steps.mix_with_video = job.has_video ? 1 : 0;
  steps.mix_to_mp3 = 0;
  if (!runVideoSteps(job, SmjsAction::smjs_mix))
    return;
  const bool withVideo = steps.mix_with_video == 1 && job.has_video;

  job.job_begin = 0;
  job.job_end = 0;
  for (const auto& entry : entries)
    job.job_end = std::max(job.job_end, entry.end - entry.begin);

  job.timeline = media::createTimeline();
  if (withVideo) {
    std::shared_ptr<media::TimelineGroup> video;
    std::shared_ptr<media::TimelineTrack> track;
    if (media::failed(hr = addVideoGroup(job, &video)))
      return fail(hr);
    add_logo_track(job, *video);
    if (media::failed(hr = addTrack(job, *video, &track)))
      return fail(hr);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!job.fragment_has_video[i])
        continue;
      const double len = entries[i].end - entries[i].begin;
      if (media::failed(hr = addSource(job, *track, system::utf16ToUtf8(entries[i].path), 0, len,
                                       std::pair{entries[i].begin, entries[i].end}, true)))
        return fail(hr);
      break;
    }
    prepareVideoCompressor(job);
  }
  std::shared_ptr<media::TimelineGroup> audio;
  if (media::failed(hr = addAudioGroup(job, &audio)))
    return fail(hr);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!job.fragment_has_audio[i])
      continue;
    std::shared_ptr<media::TimelineTrack> track;
    const double len = entries[i].end - entries[i].begin;
    if (media::failed(hr = addTrack(job, *audio, &track)) ||
        media::failed(hr = addSource(job, *track, system::utf16ToUtf8(entries[i].path), 0, len,
                                     std::pair{entries[i].begin, entries[i].end}, false)))
      return fail(hr);
  }
  if (media::failed(hr = renderTimeline(job, false, true)))
    return fail(hr);

  if (withVideo) {
    OutputFile output;
    if (!reserveOutput(job, output, steps.output_path))
      return;
    if (media::failed(hr = buildAviBackEnd(job, true, true, output.temporaryPath())) ||
        media::failed(hr = setMuxInterleaving(job, false)) ||
        media::failed(hr = configureVideoCodec(job)))
      return fail(hr);
    settleOutput(job, output, runBuiltGraph(job, kProcessingTitle, steps.output_base, false, 0));
    return;
  }
  // Audio only. A mix whose step dialog chose video while no fragment has any writes WAV under
  // the name the dialog made; its ".avi" ending is dropped so the file is named for what it is.
  if (steps.mix_with_video == 1) {
    const std::string avi = ".avi";
    if (steps.output_base.size() > avi.size() &&
        steps.output_base.compare(steps.output_base.size() - avi.size(), avi.size(), avi) == 0)
      steps.output_base.resize(steps.output_base.size() - avi.size());
    steps.output_path = steps.output_base + ".wav";
  }
  runAudioGraph(job, steps.mix_to_mp3 == 1);
}

}  // namespace kvn::writer
