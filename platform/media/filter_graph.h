#pragma once
// FilterGraph: holds filters, connects their pins and runs them. Building (add, remove,
// connect, disconnect, render a file) is allowed only while stopped. run starts the graph's
// streaming thread; stop is synchronous: it ends streaming, lets every filter finish (a
// multiplexer writes its index, so the file is valid) and returns. Events (complete, user abort,
// error abort) queue up; a notify sink is called, from any thread, whenever one is queued, and
// getEvent fetches them without waiting. Control, events and positions are safe from any thread
// but the streaming thread itself: the notify sink runs there and must only post a message (a
// stop from the streaming thread is refused with kWrongState).
//
// Positions (Positioning) are stream times: the timeline's time in a render engine's graph, the
// file's time in a playback graph. With the clock (the default) a playback graph runs at real
// time; removeClock lets it run as fast as it can.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/controls.h"
#include "platform/media/filter.h"

namespace kvn::media {

enum class GraphState { Stopped, Running };
enum EventCode : long { kEventComplete = 1, kEventUserAbort = 2, kEventErrorAbort = 3 };

struct GraphEvent {
  long code = 0;
  long param1 = 0;  // error abort: the HResult
  long param2 = 0;
};

class FilterGraph : public Positioning {
 public:
  FilterGraph();
  ~FilterGraph() override;
  FilterGraph(const FilterGraph&) = delete;
  FilterGraph& operator=(const FilterGraph&) = delete;

  // A name already used gets " 0001" and so on appended; an empty name takes the filter's own.
  HResult addFilter(const std::shared_ptr<Filter>& filter, const std::string& name);
  // Disconnects the filter's pins first.
  HResult removeFilter(const std::shared_ptr<Filter>& filter);
  HResult removeFilter(Filter& filter);
  std::vector<std::shared_ptr<Filter>> filters() const;
  std::shared_ptr<Filter> findFilterByName(const std::string& name) const;

  // Direct connection: `type` (may be partial) or the first type the output offers that the
  // input accepts.
  HResult connectDirect(Pin& output, Pin& input, const MediaType* type = nullptr);
  // Intelligent connection: direct, else through a colour space converter the graph adds.
  HResult connect(Pin& output, Pin& input);
  // Disconnects the pin and its partner; kFalse when it was not connected.
  HResult disconnect(Pin& pin);
  // Builds a playback graph: file source, decoder, a video and an audio renderer for the
  // streams the file has.
  HResult renderFile(const std::string& path);

  HResult run();
  HResult stop();
  GraphState state() const;
  // Waits until the graph has ended (complete or abort) or timeoutMs passed (kTimedOut); -1 waits
  // without end. `code` gets the ending event.
  HResult waitForCompletion(long timeoutMs, long* code);
  // The event the last run ended with (an error abort carries its HResult in param1); code 0
  // while it runs or when it was stopped before its end.
  GraphEvent endingEvent() const;

  void removeClock();
  bool hasClock() const;

  void setNotifySink(std::function<void()> sink);  // empty: no notification
  // kTimedOut when no event came within timeoutMs (0: do not wait).
  HResult getEvent(GraphEvent* event, long timeoutMs);

  // Positioning: positions of the running or next run.
  HResult currentPosition(int64_t* position) override;
  HResult stopPosition(int64_t* position) override;
  HResult duration(int64_t* length) override;
  HResult setPositions(const int64_t* current, const int64_t* stop) override;

  // Engine use: the graph's range for its sources, the length of its streams.
  int64_t rangeStart() const;
  int64_t rangeStop() const;  // INT64_MAX when open
  void setDurationHint(int64_t length);
  void reportPosition(int64_t time);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Creates an empty filter graph.
std::shared_ptr<FilterGraph> createFilterGraph();

}  // namespace kvn::media
