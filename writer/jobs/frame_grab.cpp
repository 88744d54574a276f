#include "writer/jobs/frame_grab.h"

#include <cerrno>

#include "platform/media/controls.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_guids.h"
#include "writer/jobs/bmp_to_jpeg.h"
#include "writer/jobs/frame_bitmap.h"
#include "writer/jobs/graph_routines.h"
#include "writer/jobs/job_dialogs.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/output_file.h"
#include "writer/jobs/temporary_file.h"

namespace kvn::writer {

using media::Filter;
using media::HResult;
using media::PinDirection;

namespace {

std::chrono::milliseconds& timeLimit() {
  static std::chrono::milliseconds limit{120'000};
  return limit;
}

bool firstInputCarries(Filter& filter, const media::Guid& major) {
  auto input = find_pin(filter, PinDirection::Input);
  media::MediaType type;
  return input && media::succeeded(input->connectionMediaType(&type)) && type.majorType == major;
}

// Removes every filter whose first input carries audio, starting the walk again after each.
HResult removeAudioFilters(media::FilterGraph& graph) {
  bool removed = true;
  while (removed) {
    removed = false;
    for (auto& filter : graph.filters()) {
      if (firstInputCarries(*filter, media::ids::kMediaTypeAudio)) {
        HResult hr = graph.removeFilter(filter);
        if (media::failed(hr))
          return hr;
        removed = true;
        break;
      }
    }
  }
  return media::kOk;
}

// Puts the converter (when it takes the stream) and the grabber where the video renderer was.
HResult replaceVideoRenderer(media::FilterGraph& graph, Filter& converter, Filter& grabber) {
  for (auto& filter : graph.filters()) {
    if (find_pin(*filter, PinDirection::Output) ||
        !firstInputCarries(*filter, media::ids::kMediaTypeVideo))
      continue;
    std::shared_ptr<media::Pin> upstream;
    HResult hr = find_pin(*filter, PinDirection::Input)->connectedTo(&upstream);
    if (media::failed(hr))
      return hr;
    if (media::failed(hr = graph.removeFilter(filter)))
      return hr;
    auto converterIn = find_pin(converter, PinDirection::Input);
    if (converterIn && graph.connectDirect(*upstream, *converterIn) == media::kOk)
      upstream = find_pin(converter, PinDirection::Output);
    auto grabberIn = find_pin(grabber, PinDirection::Input);
    if (!upstream || !grabberIn)
      return media::kNotFound;
    return graph.connectDirect(*upstream, *grabberIn);
  }
  return media::kOk;  // no video renderer: the grabber stays unconnected
}

struct GrabGraph {
  std::shared_ptr<media::FilterGraph> graph;
  std::shared_ptr<Filter> grabber;
  media::SampleGrabberControl* grab = nullptr;
  ~GrabGraph() {
    if (graph)
      graph->stop();
    if (grab)
      grab->setBufferSamples(false);
  }
};

// Builds and runs the graph; `packed` gets the bitmap header and the kept sample.
HResult grabFrame(const std::string& source, int e, std::vector<uint8_t>* packed) {
  GrabGraph g;
  std::shared_ptr<Filter> converter, nullRenderer;
  HResult hr = media::createFilter(media::ids::kColourSpaceConverter, &converter);
  if (media::failed(hr) ||
      media::failed(hr = media::createFilter(media::ids::kSampleGrabber, &g.grabber)))
    return hr;
  g.grab = g.grabber->control<media::SampleGrabberControl>();
  g.graph = media::createFilterGraph();
  if (!g.grab || !g.graph)
    return media::kNoInterface;
  if (media::failed(hr = g.graph->renderFile(source)))
    return hr;
  if (media::failed(hr = g.graph->addFilter(g.grabber, "QXGrabber Filter")))
    return hr;
  media::MediaType wanted;
  wanted.majorType = media::ids::kMediaTypeVideo;
  wanted.subtype = media::ids::kSubtypeRgb24;
  wanted.formatType = media::ids::kFormatVideoInfo;
  if (media::failed(hr = g.grab->setMediaType(wanted)) ||
      media::failed(hr = g.graph->addFilter(converter, "QXColour Space")))
    return hr;
  if (media::failed(hr = removeAudioFilters(*g.graph)) ||
      media::failed(hr = replaceVideoRenderer(*g.graph, *converter, *g.grabber)))
    return hr;
  if (media::failed(hr = media::createFilter(media::ids::kNullRenderer, &nullRenderer)) ||
      media::failed(hr = g.graph->addFilter(nullRenderer, "QXNull Renderer")))
    return hr;
  auto grabberOut = find_pin(*g.grabber, PinDirection::Output);
  auto nullIn = find_pin(*nullRenderer, PinDirection::Input);
  if (!grabberOut || !nullIn)
    return media::kNotFound;
  if (media::failed(hr = g.graph->connectDirect(*grabberOut, *nullIn)))
    return hr;
  if (media::failed(hr = g.grab->setBufferSamples(true)) ||
      media::failed(hr = g.grab->setOneShot(false)))
    return hr;
  if (e == 0)
    e = 1;
  if (media::failed(hr = g.graph->putCurrentPosition(e - 1)) ||
      media::failed(hr = g.graph->putStopTime(e)))
    return hr;
  g.graph->removeClock();
  if (media::failed(hr = g.graph->run()))
    return hr;
  long code = 0;
  hr = g.graph->waitForCompletion(static_cast<long>(timeLimit().count()), &code);
  if (media::failed(hr))
    return hr;  // no end within the limit
  int64_t size = 0;
  if (media::failed(hr = g.grab->currentBuffer(&size, nullptr)))
    return hr;  // ended without a picture
  media::MediaType connected;
  if (media::failed(hr = g.grab->connectedMediaType(&connected)))
    return hr;
  const auto info = connected.videoInfo();
  if (!info)
    return media::kInvalidMediaType;
  std::vector<uint8_t> bytes;
  if (media::failed(hr = g.grab->currentBuffer(&size, &bytes)))
    return hr;
  *packed = info->bitmap.bytes();
  packed->insert(packed->end(), bytes.begin(), bytes.end());
  return media::kOk;
}

}  // namespace

void setFrameGrabTimeLimit(std::chrono::milliseconds limit) {
  timeLimit() = limit;
}

void extract_image(JobState& job, int frame_time) {
  StepState& steps = job.steps;
  JobDialogs* dialogs = jobDialogs();
  if (!dialogs || !dialogs->runSteps(SmjsAction::smjs_image, steps, job.owner_window))
    return;
  // The picture is written beside its name and takes it only once it is whole: a folder that is
  // gone or a write that fails is reported, and an older picture of the name stays.
  OutputFile output;
  HResult hr = output.reserve(steps.image_path);
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return;
  }
  std::vector<uint8_t> packed;
  if (media::failed(hr = grabFrame(job.source_path, frame_time, &packed))) {
    reportFailure(job, hr);
    return;
  }
  if (steps.image_as_jpeg != 1) {
    if (write_frame_bitmap(output.temporaryPath(), packed) != 0)
      return reportFailure(job, media::fileErrorOf(errno, media::kCannotWriteFile));
  } else {
    TemporaryFile bitmap;  // the job's own "kwbmptmp" bitmap, gone when the job ends
    if (media::failed(hr = bitmap.create("kwbmptmp", ".bmp")))
      return reportFailure(job, hr);
    if (write_frame_bitmap(bitmap.path(), packed) != 0)
      return reportFailure(job, media::fileErrorOf(errno, media::kCannotWriteFile));
    errno = 0;
    if (!bmp_to_jpeg(bitmap.path(), output.temporaryPath(), steps.jpeg_quality))
      return reportFailure(job, media::fileErrorOf(errno, media::kCannotWriteFile));
  }
  if (media::failed(hr = output.commit()))
    reportFailure(job, hr);
}

}  // namespace kvn::writer
