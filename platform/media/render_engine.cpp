#include "platform/media/render_engine.h"

#include <cmath>
#include <set>

#include "platform/media/internal/basic_filters.h"
#include "platform/media/internal/ffmpeg_support.h"
#include "platform/media/internal/timeline_front_end.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

RenderEngine::RenderEngine(bool smart) : smart_(smart) {}

RenderEngine::~RenderEngine() {
  scrapIt();
}

HResult RenderEngine::setTimelineObject(std::shared_ptr<Timeline> timeline) {
  if (!timeline)
    return kPointer;
  timeline_ = std::move(timeline);
  return kOk;
}

HResult RenderEngine::connectFrontEnd() {
  if (!timeline_)
    return kNoTimeline;
  if (timeline_->groupCount() == 0)
    return kNoGroup;
  if (graph_)
    scrapIt();
  graph_ = createFilterGraph();
  groupPins_.assign(static_cast<size_t>(timeline_->groupCount()), nullptr);
  std::vector<std::shared_ptr<TimelineGroup>> rendered;
  std::vector<size_t> renderedIndex;
  std::set<std::string> probed;  // a file that opened once (a join of one file's fragments)
  for (int i = 0; i < timeline_->groupCount(); ++i) {
    std::shared_ptr<TimelineGroup> group;
    timeline_->getGroup(i, &group);
    MediaType groupType;
    if (failed(group->getMediaType(&groupType)))
      return kInvalidMediaType;
    // Every source must be a media file that opens: a failure shows here, not while running.
    // (Its reader opens when the timeline reaches it and closes once the timeline has passed it.)
    for (const auto& track : group->tracks()) {
      for (const auto& s : track->sources()) {
        if (!probed.insert(s->mediaName()).second)
          continue;
        InputFile file;
        const HResult opened = file.open(s->mediaName(), std::chrono::seconds(5));
        if (failed(opened))
          return opened;
      }
    }
    std::shared_ptr<TimelineSource> source;
    for (const auto& track : group->tracks()) {
      if (!track->sources().empty()) {
        source = track->sources().front();
        break;
      }
    }
    MediaType sourceType;
    if (smart_ && group->isVideo() && source &&
        succeeded(sourceVideoType(source->mediaName(), &sourceType)) &&
        copiesUnchanged(*group, sourceType)) {
      // Direct stream copy: reader -> bypassed pass-through -> group output.
      auto reader = std::make_shared<TimelineSourceReader>(source, sourceType);
      std::shared_ptr<Filter> bypass;
      createFilter(ids::kBypassedFilter, &bypass);
      auto output = std::make_shared<PassThroughFilter>(ids::kSmartGroupOutput, "Group Output");
      graph_->addFilter(reader, source->mediaName());
      graph_->addFilter(bypass, "Frame Rate Converter");
      graph_->addFilter(output, "Group Output");
      HResult hr = graph_->connectDirect(*reader->findPin(PinDirection::Output),
                                         *bypass->findPin(PinDirection::Input));
      if (succeeded(hr)) {
        hr = graph_->connectDirect(*bypass->findPin(PinDirection::Output),
                                   *output->findPin(PinDirection::Input));
      }
      if (failed(hr))
        return hr;
      groupPins_[static_cast<size_t>(i)] = output->findPin(PinDirection::Output);
      continue;
    }
    rendered.push_back(group);
    renderedIndex.push_back(static_cast<size_t>(i));
  }
  double length = 0;
  timeline_->getDuration(&length);
  const auto units = static_cast<int64_t>(std::llround(length * 10'000'000.0));
  if (!rendered.empty()) {
    auto frontEnd = std::make_shared<TimelineFrontEnd>(rendered, units);
    graph_->addFilter(frontEnd, "Timeline Front End");
    for (size_t k = 0; k < rendered.size(); ++k) {
      groupPins_[renderedIndex[k]] = std::shared_ptr<Pin>(frontEnd, frontEnd->groupPin(k));
    }
  }
  graph_->setDurationHint(units);
  return kOk;
}

HResult RenderEngine::getFilterGraph(std::shared_ptr<FilterGraph>* graph) {
  if (!graph)
    return kPointer;
  if (!graph_)
    return kNotConnected;
  *graph = graph_;
  return kOk;
}

HResult RenderEngine::getGroupOutputPin(int group, std::shared_ptr<Pin>* pin) {
  if (!pin)
    return kPointer;
  if (!graph_)
    return kNotConnected;
  if (group < 0 || group >= static_cast<int>(groupPins_.size()))
    return kNoGroup;
  *pin = groupPins_[static_cast<size_t>(group)];
  return kOk;
}

HResult RenderEngine::setDynamicReconnectLevel(int level) {
  if (level < 0)
    return kInvalidArgument;
  reconnectLevel_ = level;
  return kOk;
}

HResult RenderEngine::scrapIt() {
  groupPins_.clear();
  if (!graph_)
    return kOk;
  graph_->stop();
  for (auto& f : graph_->filters())
    graph_->removeFilter(f);
  graph_.reset();
  return kOk;
}

std::shared_ptr<RenderEngine> createRenderEngine() {
  return std::make_shared<RenderEngine>(false);
}

std::shared_ptr<RenderEngine> createSmartRenderEngine() {
  return std::make_shared<RenderEngine>(true);
}

}  // namespace kvn::media
