#include "platform/media/filter_graph.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "platform/media/internal/ffmpeg_support.h"
#include "platform/media/internal/thread_start.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

struct FilterGraph::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::shared_ptr<Filter>> filters;
  GraphState graphState = GraphState::Stopped;
  std::thread streaming;
  std::atomic<bool> abort{false};
  bool ended = false;
  long endCode = 0;
  GraphEvent ending;
  std::deque<GraphEvent> events;
  std::function<void()> notify;
  bool clock = true;
  int64_t rangeStart = 0;
  int64_t rangeStop = INT64_MAX;
  int64_t durationHint = 0;
  std::atomic<int64_t> position{0};
};

FilterGraph::FilterGraph() : state_(std::make_unique<State>()) {}

FilterGraph::~FilterGraph() {
  stop();
  for (auto& f : state_->filters) {
    for (auto& p : f->pins_) {
      if (p->partner_) {
        p->partner_->partner_ = nullptr;
        p->partner_ = nullptr;
      }
    }
    f->graph_ = nullptr;
  }
}

std::shared_ptr<FilterGraph> createFilterGraph() {
  return std::make_shared<FilterGraph>();
}

HResult FilterGraph::addFilter(const std::shared_ptr<Filter>& filter, const std::string& name) {
  if (!filter)
    return kPointer;
  std::lock_guard lock(state_->mutex);
  if (state_->graphState != GraphState::Stopped)
    return kNotStopped;
  if (filter->graph_)
    return filter->graph_ == this ? kFalse : kInvalidArgument;
  std::string base = name.empty() ? filter->name_ : name;
  std::string unique = base;
  for (int n = 1;; ++n) {
    const bool used = std::any_of(state_->filters.begin(), state_->filters.end(),
                                  [&](const auto& f) { return f->name_ == unique; });
    if (!used)
      break;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " %04d", n);
    unique = base + suffix;
  }
  filter->name_ = unique;
  filter->graph_ = this;
  state_->filters.push_back(filter);
  return kOk;
}

HResult FilterGraph::removeFilter(const std::shared_ptr<Filter>& filter) {
  if (!filter)
    return kPointer;
  return removeFilter(*filter);
}

HResult FilterGraph::removeFilter(Filter& filter) {
  std::lock_guard lock(state_->mutex);
  if (state_->graphState != GraphState::Stopped)
    return kNotStopped;
  auto it = std::find_if(state_->filters.begin(), state_->filters.end(),
                         [&](const auto& f) { return f.get() == &filter; });
  if (it == state_->filters.end())
    return kNotInGraph;
  auto keep = *it;  // the filter outlives its removal
  for (auto& p : filter.pins_) {
    if (p->partner_) {
      Pin* other = p->partner_;
      p->partner_ = nullptr;
      other->partner_ = nullptr;
      other->owner_.disconnected(*other);
      filter.disconnected(*p);
    }
  }
  filter.graph_ = nullptr;
  state_->filters.erase(it);
  return kOk;
}

std::vector<std::shared_ptr<Filter>> FilterGraph::filters() const {
  std::lock_guard lock(state_->mutex);
  return state_->filters;
}

std::shared_ptr<Filter> FilterGraph::findFilterByName(const std::string& name) const {
  std::lock_guard lock(state_->mutex);
  for (auto& f : state_->filters) {
    if (f->name_ == name)
      return f;
  }
  return nullptr;
}

HResult FilterGraph::connectDirect(Pin& output, Pin& input, const MediaType* type) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->graphState != GraphState::Stopped)
      return kNotStopped;
  }
  if (output.owner_.graph_ != this || input.owner_.graph_ != this)
    return kNotInGraph;
  if (output.direction_ != PinDirection::Output || input.direction_ != PinDirection::Input) {
    return kInvalidArgument;
  }
  if (&output.owner_ == &input.owner_)
    return kCannotConnect;
  if (output.partner_ || input.partner_)
    return kAlreadyConnected;
  const auto offered = output.owner_.offeredTypes(output);
  HResult last = kNoAcceptableTypes;
  for (const auto& candidate : offered) {
    if (type && !candidate.matches(*type))
      continue;
    if (type && !type->format.empty() && !candidate.sameAs(*type))
      continue;
    const HResult hr = input.owner_.checkInputType(input, candidate);
    if (failed(hr)) {
      last = hr;
      continue;
    }
    output.partner_ = &input;
    input.partner_ = &output;
    output.connection_ = candidate;
    input.connection_ = candidate;
    input.owner_.connected(input);
    output.owner_.connected(output);
    return kOk;
  }
  return last;
}

HResult FilterGraph::connect(Pin& output, Pin& input) {
  const HResult direct = connectDirect(output, input);
  if (succeeded(direct))
    return direct;
  if (direct == kAlreadyConnected || direct == kNotStopped || direct == kNotInGraph)
    return direct;
  const auto offered = output.mediaTypes();
  const bool video = std::any_of(offered.begin(), offered.end(), [](const MediaType& t) {
    return t.isVideo() && !t.temporalCompression;
  });
  if (!video)
    return kCannotConnect;
  std::shared_ptr<Filter> converter;
  if (failed(createFilter(ids::kColourSpaceConverter, &converter)))
    return kCannotConnect;
  addFilter(converter, "Colour Space Converter");
  auto in = converter->findPin(PinDirection::Input);
  auto out = converter->findPin(PinDirection::Output);
  if (succeeded(connectDirect(output, *in)) && succeeded(connectDirect(*out, input))) {
    return kOk;
  }
  removeFilter(converter);
  return kCannotConnect;
}

HResult FilterGraph::disconnect(Pin& pin) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->graphState != GraphState::Stopped)
      return kNotStopped;
  }
  if (pin.owner_.graph_ != this)
    return kNotInGraph;
  if (!pin.partner_)
    return kFalse;
  Pin* other = pin.partner_;
  pin.partner_ = nullptr;
  other->partner_ = nullptr;
  pin.owner_.disconnected(pin);
  other->owner_.disconnected(*other);
  return kOk;
}

HResult FilterGraph::renderFile(const std::string& path) {
  std::shared_ptr<Filter> source;
  std::shared_ptr<Filter> decoder;
  HResult hr = createFilter(ids::kAsyncFileSource, &source);
  if (failed(hr))
    return hr;
  hr = source->control<FileSourceControl>()->load(path);
  if (failed(hr))
    return hr;
  if (failed(hr = createFilter(ids::kMediaDecoder, &decoder)))
    return hr;
  addFilter(source, path);
  addFilter(decoder, "Media Decoder");
  hr =
      connectDirect(*source->findPin(PinDirection::Output), *decoder->findPin(PinDirection::Input));
  if (failed(hr)) {
    removeFilter(decoder);
    removeFilter(source);
    return hr;
  }
  int rendered = 0;
  for (auto& pin : decoder->pins()) {
    if (pin->direction() != PinDirection::Output)
      continue;
    const auto types = pin->mediaTypes();
    if (types.empty())
      continue;
    std::shared_ptr<Filter> renderer;
    const bool video = types.front().isVideo();
    createFilter(video ? ids::kVideoRenderer : ids::kAudioRenderer, &renderer);
    addFilter(renderer, video ? "Video Renderer" : "Audio Renderer");
    if (succeeded(connectDirect(*pin, *renderer->findPin(PinDirection::Input))))
      ++rendered;
  }
  return rendered > 0 ? kOk : kCannotRender;
}

namespace {

// Filters in an order where every filter follows those that feed it.
std::vector<std::shared_ptr<Filter>> upstreamFirst(std::vector<std::shared_ptr<Filter>> all) {
  std::vector<std::shared_ptr<Filter>> ordered;
  std::set<Filter*> placed;
  while (!all.empty()) {
    bool progress = false;
    for (auto it = all.begin(); it != all.end();) {
      bool ready = true;
      for (auto& pin : (*it)->pins()) {
        std::shared_ptr<Pin> partner;
        if (pin->direction() == PinDirection::Input && succeeded(pin->connectedTo(&partner)) &&
            !placed.count(&partner->filter())) {
          ready = false;
        }
      }
      if (ready) {
        placed.insert(it->get());
        ordered.push_back(*it);
        it = all.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
    if (!progress) {  // cannot happen with a graph of pins; keep the rest as they are
      ordered.insert(ordered.end(), all.begin(), all.end());
      break;
    }
  }
  return ordered;
}

}  // namespace

HResult FilterGraph::run() {
  std::vector<std::shared_ptr<Filter>> ordered;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->graphState == GraphState::Running)
      return kFalse;
    if (state_->streaming.joinable())
      state_->streaming.join();
    ordered = upstreamFirst(state_->filters);
    state_->ended = false;
    state_->endCode = 0;
    state_->ending = GraphEvent{};
    state_->abort = false;
    state_->position = state_->rangeStart;
  }
  std::vector<std::shared_ptr<Filter>> started;
  for (auto& f : ordered) {
    const HResult hr = f->start();
    if (failed(hr)) {
      for (auto& s : started)
        s->stop();
      return hr;
    }
    started.push_back(f);
  }
  std::vector<Filter*> sources;
  bool rendered = false;
  for (auto& f : ordered) {
    if (f->isSource())
      sources.push_back(f.get());
    rendered =
        rendered || f->classId() == ids::kVideoRenderer || f->classId() == ids::kAudioRenderer;
  }
  std::lock_guard lock(state_->mutex);
  state_->graphState = GraphState::Running;
  // Only renderers keep time; a graph that writes files runs as fast as it can.
  const bool paced = rendered && state_->clock;
  state_->streaming = std::thread([this, sources, paced]() mutable {
    beginEngineThread();
    const auto began = std::chrono::steady_clock::now();
    const int64_t base = state_->rangeStart;
    std::vector<bool> finished(sources.size(), false);
    GraphEvent ending{kEventComplete, 0, 0};
    while (!state_->abort) {
      int chosen = -1;
      int64_t chosenTime = INT64_MAX;
      for (size_t i = 0; i < sources.size(); ++i) {
        if (finished[i])
          continue;
        const auto t = sources[i]->nextTime();
        const int64_t at = t ? *t : INT64_MIN;
        if (chosen < 0 || at < chosenTime) {
          chosen = static_cast<int>(i);
          chosenTime = at;
        }
      }
      if (chosen < 0)
        break;
      if (paced && chosenTime != INT64_MIN) {
        const auto due = began + std::chrono::microseconds((chosenTime - base) / 10);
        std::unique_lock wait(state_->mutex);
        state_->changed.wait_until(wait, due, [this] { return state_->abort.load(); });
        if (state_->abort)
          break;
      }
      const HResult hr = sources[chosen]->pushNext();
      if (hr == kFalse) {
        finished[chosen] = true;
      } else if (failed(hr)) {
        ending = GraphEvent{kEventErrorAbort, static_cast<long>(hr), 0};
        break;
      }
    }
    if (state_->abort)
      return;  // a stop: no event
    std::function<void()> notify;
    {
      std::lock_guard done(state_->mutex);
      state_->ended = true;
      state_->endCode = ending.code;
      state_->ending = ending;
      if (ending.code == kEventComplete && state_->rangeStop != INT64_MAX) {
        state_->position = state_->rangeStop;
      }
      state_->events.push_back(ending);
      notify = state_->notify;
    }
    state_->changed.notify_all();
    if (notify)
      notify();
  });
  return kOk;
}

HResult FilterGraph::stop() {
  std::vector<std::shared_ptr<Filter>> ordered;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->graphState == GraphState::Stopped)
      return kOk;
    if (std::this_thread::get_id() == state_->streaming.get_id())
      return kWrongState;  // it would wait for itself
    state_->abort = true;
    for (auto& f : state_->filters)
      f->cancel();
  }
  state_->changed.notify_all();
  if (state_->streaming.joinable())
    state_->streaming.join();
  {
    std::lock_guard lock(state_->mutex);
    ordered = upstreamFirst(state_->filters);
  }
  for (auto& f : ordered)
    f->stop();
  std::lock_guard lock(state_->mutex);
  state_->graphState = GraphState::Stopped;
  return kOk;
}

GraphState FilterGraph::state() const {
  std::lock_guard lock(state_->mutex);
  return state_->graphState;
}

HResult FilterGraph::waitForCompletion(long timeoutMs, long* code) {
  std::unique_lock lock(state_->mutex);
  auto ready = [this] { return state_->ended || state_->graphState == GraphState::Stopped; };
  if (timeoutMs < 0) {
    state_->changed.wait(lock, ready);
  } else if (!state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return kTimedOut;
  }
  if (code)
    *code = state_->endCode;
  return state_->ended ? kOk : kWrongState;
}

GraphEvent FilterGraph::endingEvent() const {
  std::lock_guard lock(state_->mutex);
  return state_->ending;
}

void FilterGraph::removeClock() {
  std::lock_guard lock(state_->mutex);
  state_->clock = false;
}

bool FilterGraph::hasClock() const {
  std::lock_guard lock(state_->mutex);
  return state_->clock;
}

void FilterGraph::setNotifySink(std::function<void()> sink) {
  std::lock_guard lock(state_->mutex);
  state_->notify = std::move(sink);
}

HResult FilterGraph::getEvent(GraphEvent* event, long timeoutMs) {
  if (!event)
    return kPointer;
  std::unique_lock lock(state_->mutex);
  if (state_->events.empty() && timeoutMs != 0) {
    state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? LONG_MAX : timeoutMs),
                             [this] { return !state_->events.empty(); });
  }
  if (state_->events.empty())
    return kTimedOut;
  *event = state_->events.front();
  state_->events.pop_front();
  return kOk;
}

HResult FilterGraph::currentPosition(int64_t* position) {
  if (!position)
    return kPointer;
  *position = state_->position;
  return kOk;
}

HResult FilterGraph::stopPosition(int64_t* position) {
  if (!position)
    return kPointer;
  std::lock_guard lock(state_->mutex);
  *position = state_->rangeStop == INT64_MAX ? state_->durationHint : state_->rangeStop;
  return kOk;
}

HResult FilterGraph::duration(int64_t* length) {
  if (!length)
    return kPointer;
  std::lock_guard lock(state_->mutex);
  *length = state_->durationHint;
  return kOk;
}

HResult FilterGraph::setPositions(const int64_t* current, const int64_t* stop) {
  std::lock_guard lock(state_->mutex);
  if (state_->graphState != GraphState::Stopped)
    return kNotStopped;
  const int64_t start = current ? *current : state_->rangeStart;
  const int64_t end = stop ? *stop : state_->rangeStop;
  if (start < 0 || end < start)
    return kBadTimes;
  state_->rangeStart = start;
  state_->rangeStop = end;
  state_->position = start;
  return kOk;
}

int64_t FilterGraph::rangeStart() const {
  std::lock_guard lock(state_->mutex);
  return state_->rangeStart;
}

int64_t FilterGraph::rangeStop() const {
  std::lock_guard lock(state_->mutex);
  return state_->rangeStop;
}

void FilterGraph::setDurationHint(int64_t length) {
  std::lock_guard lock(state_->mutex);
  state_->durationHint = std::max(state_->durationHint, length);
}

void FilterGraph::reportPosition(int64_t time) {
  int64_t seen = state_->position.load();
  while (time > seen && !state_->position.compare_exchange_weak(seen, time)) {
  }
}

namespace {

// A position in 100 ns units read through `read`, given in seconds.
HResult inSeconds(Positioning& p, HResult (Positioning::*read)(int64_t*), double* seconds) {
  if (!seconds)
    return kPointer;
  int64_t units = 0;
  const HResult hr = (p.*read)(&units);
  *seconds = static_cast<double>(units) / kUnitsPerSecond;
  return hr;
}

int64_t unitsOfSeconds(double seconds) {
  return static_cast<int64_t>(seconds * kUnitsPerSecond + (seconds >= 0 ? 0.5 : -0.5));
}

}  // namespace

HResult Positioning::getCurrentPosition(double* seconds) {
  return inSeconds(*this, &Positioning::currentPosition, seconds);
}

HResult Positioning::getStopTime(double* seconds) {
  return inSeconds(*this, &Positioning::stopPosition, seconds);
}

HResult Positioning::getDuration(double* seconds) {
  return inSeconds(*this, &Positioning::duration, seconds);
}

HResult Positioning::putCurrentPosition(double seconds) {
  const int64_t p = unitsOfSeconds(seconds);
  return setPositions(&p, nullptr);
}

HResult Positioning::putStopTime(double seconds) {
  const int64_t p = unitsOfSeconds(seconds);
  return setPositions(nullptr, &p);
}

}  // namespace kvn::media
