#include "writer/jobs/timeline_steps.h"

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "platform/media/render_engine.h"
#include "platform/registry/registry.h"
#include "writer/jobs/codec_routines.h"
#include "writer/jobs/graph_routines.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {

using media::HResult;
using media::PinDirection;

namespace {

constexpr const char* kWavWriterKey =
    "CLSID\\{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}\\InprocServer32";

HResult newGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group) {
  if (!job.timeline)
    job.timeline = media::createTimeline();
  std::shared_ptr<media::TimelineObject> node;
  HResult hr = job.timeline->createEmptyNode(media::TimelineNodeType::Group, &node);
  if (media::failed(hr))
    return hr;
  *group = std::dynamic_pointer_cast<media::TimelineGroup>(node);
  return *group ? media::kOk : media::kNoGroup;
}

// Adds a compressor behind `pin` through the graph's intelligent connection; `pin` becomes the
// compressor's output.
HResult throughCompressor(media::FilterGraph& graph, const std::shared_ptr<media::Filter>& codec,
                          const std::string& name, std::shared_ptr<media::Pin>* pin) {
  HResult hr = graph.addFilter(codec, name);
  if (media::failed(hr))
    return hr;
  auto input = find_pin(*codec, PinDirection::Input);
  if (!input)
    return media::kNotFound;
  if (media::failed(hr = graph.connect(**pin, *input)))
    return hr;
  *pin = find_pin(*codec, PinDirection::Output);
  return *pin ? media::kOk : media::kNotFound;
}

HResult fileWriterBehind(media::FilterGraph& graph, media::Filter& upstream,
                         const std::string& file) {
  std::shared_ptr<media::Filter> writer;
  HResult hr = media::createFilter(media::ids::kFileWriter, &writer);
  if (media::failed(hr))
    return hr;
  if (media::failed(hr = graph.addFilter(writer, "QXFile Writer")))
    return hr;
  auto* sink = writer->control<media::FileSinkControl>();
  if (!sink)
    return media::kNoInterface;
  if (media::failed(hr = sink->setFileName(file)))
    return hr;
  auto out = find_pin(upstream, PinDirection::Output);
  auto in = find_pin(*writer, PinDirection::Input);
  if (out && in)
    graph.connectDirect(*out, *in);  // not checked: a failure shows when the graph runs
  return media::kOk;
}

}  // namespace

HResult addUntypedGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group) {
  HResult hr = newGroup(job, group);
  if (media::failed(hr))
    return hr;
  return job.timeline->addGroup(*group);
}

HResult addVideoGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group) {
  HResult hr = newGroup(job, group);
  if (media::failed(hr))
    return hr;
  const StepState& steps = job.steps;
  media::MediaType type;
  type.majorType = media::ids::kMediaTypeVideo;
  if (media::failed(hr = (*group)->setMediaType(type)))
    return hr;
  if (media::failed(hr = (*group)->getMediaType(&type)))
    return hr;
  media::VideoInfoHeader info = type.videoInfo().value_or(media::VideoInfoHeader{});
  info.bitmap.width = steps.frame_width;
  info.bitmap.height = steps.frame_height;
  info.bitmap.bitCount = 32;
  info.bitmap.sizeImage = static_cast<uint32_t>(steps.frame_width * steps.frame_height * 4);
  type.setVideoInfo(info);
  type.subtype = media::ids::kSubtypeArgb32;
  type.fixedSizeSamples = true;
  type.sampleSize = info.bitmap.sizeImage;
  if (media::failed(hr = (*group)->setMediaType(type)))
    return hr;
  if (media::failed(hr = (*group)->setOutputFps(static_cast<double>(steps.frame_rate))))
    return hr;
  return job.timeline->addGroup(*group);
}

HResult addAudioGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group) {
  HResult hr = newGroup(job, group);
  if (media::failed(hr))
    return hr;
  media::MediaType type;
  type.majorType = media::ids::kMediaTypeAudio;
  if (media::failed(hr = (*group)->setMediaType(type)))
    return hr;
  if (media::failed(hr = (*group)->getMediaType(&type)))
    return hr;
  create_audio_compressor(job);
  apply_audio_format(job);
  int channels = 2;
  int rate = 44100;
  pcmGroupChannelsAndRate(job, &channels, &rate);
  if (media::failed(hr = (*group)->setMediaType(media::pcmMediaType(channels, rate))))
    return hr;
  return job.timeline->addGroup(*group);
}

HResult addTrack(JobState& job, media::TimelineGroup& group,
                 std::shared_ptr<media::TimelineTrack>* track) {
  std::shared_ptr<media::TimelineObject> node;
  HResult hr = job.timeline->createEmptyNode(media::TimelineNodeType::Track, &node);
  if (media::failed(hr))
    return hr;
  *track = std::dynamic_pointer_cast<media::TimelineTrack>(node);
  if (!*track)
    return media::kFail;
  return group.vTrackInsBefore(*track, 0);
}

HResult addSource(JobState& job, media::TimelineTrack& track, const std::string& path, double start,
                  double stop, std::optional<std::pair<double, double>> mediaTimes, bool stretch) {
  std::shared_ptr<media::TimelineObject> node;
  HResult hr = job.timeline->createEmptyNode(media::TimelineNodeType::Source, &node);
  if (media::failed(hr))
    return hr;
  auto source = std::dynamic_pointer_cast<media::TimelineSource>(node);
  if (!source)
    return media::kFail;
  if (media::failed(hr = source->setMediaName(path)))
    return hr;
  if (media::failed(hr = source->setStartStop(start, stop)))
    return hr;
  if (mediaTimes &&
      media::failed(hr = source->setMediaTimes(mediaTimes->first, mediaTimes->second)))
    return hr;
  if (stretch && media::failed(hr = source->setStretchMode(media::StretchMode::Stretch)))
    return hr;
  return track.srcAdd(source);
}

HResult renderTimeline(JobState& job, bool smart, bool dynamicSources) {
  job.render_engine = smart ? media::createSmartRenderEngine() : media::createRenderEngine();
  HResult hr = media::kOk;
  if (dynamicSources && media::failed(hr = job.render_engine->setDynamicReconnectLevel(1)))
    return hr;
  if (media::failed(hr = job.render_engine->setTimelineObject(job.timeline)))
    return hr;
  if (media::failed(hr = job.render_engine->connectFrontEnd()))
    return hr;
  return job.render_engine->getFilterGraph(&job.graph);
}

HResult buildAviBackEnd(JobState& job, bool withAudio, bool useVideoCompressor,
                        const std::string& file) {
  media::FilterGraph& graph = *job.graph;
  HResult hr = media::createFilter(media::ids::kAviMux, &job.avi_mux);
  if (media::failed(hr))
    return hr;
  if (media::failed(hr = graph.addFilter(job.avi_mux, "QXAvi Mux Filter")))
    return hr;
  std::shared_ptr<media::Pin> pin;
  if (media::failed(hr = job.render_engine->getGroupOutputPin(0, &pin)))
    return hr;
  if (useVideoCompressor && job.video_compressor &&
      media::failed(hr =
                        throughCompressor(graph, job.video_compressor, "QXVideo Compressor", &pin)))
    return hr;
  auto muxInput = find_pin(*job.avi_mux, PinDirection::Input);
  if (!muxInput)
    return media::kNotFound;
  if (media::failed(hr = graph.connectDirect(*pin, *muxInput)))
    return hr;
  if (withAudio) {
    if (media::failed(hr = job.render_engine->getGroupOutputPin(1, &pin)))
      return hr;
    if (job.audio_compressor && media::failed(hr = throughCompressor(graph, job.audio_compressor,
                                                                     "QXAudio Compressor", &pin)))
      return hr;
    muxInput = find_free_pin(*job.avi_mux, PinDirection::Input);
    if (!muxInput)
      return media::kNotFound;
    if (media::failed(hr = graph.connectDirect(*pin, *muxInput)))
      return hr;
  }
  if (media::failed(hr = fileWriterBehind(graph, *job.avi_mux, file)))
    return hr;
  job.seeking = job.avi_mux->control<media::Positioning>();
  return media::kOk;
}

HResult build_audio_back_end(JobState& job, int pcmRate, const std::string& file) {
  media::FilterGraph& graph = *job.graph;
  std::shared_ptr<media::Filter> wav;
  HResult hr = media::createFilter(media::ids::kWavWriter, &wav);
  if (media::failed(hr))
    return hr;
  if (media::failed(hr = graph.addFilter(wav, "QXWavDest2 Filter")))
    return hr;
  std::shared_ptr<media::Pin> pin;
  if (media::failed(hr = job.render_engine->getGroupOutputPin(0, &pin)))
    return hr;
  if (job.audio_compressor && media::failed(hr = throughCompressor(graph, job.audio_compressor,
                                                                   "QXAudio Compressor", &pin)))
    return hr;
  auto input = find_pin(*wav, PinDirection::Input);
  if (!input)
    return media::kNotFound;
  if (media::failed(hr = graph.connectDirect(*pin, *input)))
    return hr;
  media::MediaType connection;
  if (media::failed(hr = input->connectionMediaType(&connection)))
    return hr;
  if (media::failed(hr = fileWriterBehind(graph, *wav, file)))
    return hr;
  const auto wave = connection.waveFormat();
  writeWavWriterValues(wave ? wave->bytes() : connection.format,
                       sampleCountFor(job.job_begin, job.job_end, pcmRate));
  job.seeking = job.graph.get();
  return media::kOk;
}

HResult setMuxInterleaving(JobState& job, bool full) {
  auto* mux = job.avi_mux ? job.avi_mux->control<media::AviMuxControl>() : nullptr;
  if (!mux)
    return media::kNoInterface;
  HResult hr = mux->setMode(full ? media::InterleaveMode::Full : media::InterleaveMode::Capture);
  if (media::failed(hr))
    return hr;
  if (media::failed(hr = mux->setInterleaving(10'000'000, 7'500'000)))
    return hr;
  return mux->setMasterStream(1);
}

HResult configureVideoCodec(JobState& job) {
  const StepState& steps = job.steps;
  auto& codec = job.video_compressor;
  const int row = steps.video_codec_row;
  if (!codec || row < 0 || row >= static_cast<int>(steps.video_codec_caps.size()) ||
      !(steps.video_codec_caps[static_cast<size_t>(row)] & 4))
    return media::kOk;
  JobDialogs* dialogs = jobDialogs();
  if (!dialogs)
    return media::kOk;
  const HResult hr = dialogs->showCodecConfiguration(*codec, job.owner_window);
  if (hr == media::kNoInterface || hr == media::kNoDialog)
    return media::kOk;
  return hr;
}

GraphOutcome runBuiltGraph(JobState& job, const std::string& title, const std::string& destination,
                           bool autoClose, int64_t positionBase) {
  StepState& steps = job.steps;
  steps.step_title = title;
  JobDialogs* dialogs = jobDialogs();
  if (!dialogs || !job.graph)
    return GraphOutcome::Stopped;
  ProgressRun run;
  run.owner = job.owner_window;
  run.step_title = title;
  run.destination = destination;
  run.job_begin = job.job_begin;
  run.job_end = job.job_end;
  run.position_base = positionBase;
  run.auto_close = autoClose;
  run.graph = job.graph;
  run.seeking = job.seeking ? job.seeking : job.graph.get();
  const bool completed = dialogs->runProgress(run);
  job.graph->stop();  // the file is finished whatever the outcome
  // A graph that failed while running ended with an error abort: its output is not whole, so
  // the user is told instead of taking it as saved, and no later phase builds on it.
  const media::GraphEvent ending = job.graph->endingEvent();
  if (ending.code == media::kEventErrorAbort) {
    // The abort's own code, so the user reads what went wrong (no space left, ...).
    reportFailure(job, media::failed(ending.param1) ? ending.param1 : media::kFail);
    return GraphOutcome::Failed;
  }
  return completed ? GraphOutcome::Completed : GraphOutcome::Stopped;
}

void settleOutput(const JobState& job, OutputFile& output, GraphOutcome outcome) {
  switch (outcome) {
    case GraphOutcome::Completed:
      if (const HResult hr = output.commit(); media::failed(hr))
        reportFailure(job, hr);
      return;
    case GraphOutcome::Stopped:
      output.keepPartial();
      return;
    case GraphOutcome::Failed:
      output.discard();
      return;
  }
}

bool reserveOutput(const JobState& job, OutputFile& output, const std::string& finalPath) {
  const HResult hr = output.reserve(finalPath);
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return false;
  }
  return true;
}

uint32_t sampleCountFor(double begin, double end, int rate) {
  const double count = (end - begin) * rate;
  return count > 0 ? static_cast<uint32_t>(count) : 0;
}

void writeWavWriterValues(const std::vector<uint8_t>& waveFormat, uint32_t samples) {
  registry::Key key;
  if (registry::Key(registry::Root::ClassesRoot)
          .open(kWavWriterKey, key, registry::kKeyQueryValue | registry::kKeySetValue) != 0)
    return;
  key.setBinary("WFEX", waveFormat);
  key.setDword("NSAMP", samples);
}

}  // namespace kvn::writer
