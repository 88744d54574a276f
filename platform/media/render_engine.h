#pragma once
// Render engines turn a timeline into a filter graph. connectFrontEnd builds the graph's front
// end: each group gets an output pin (getGroupOutputPin) that gives the group's stream; the
// caller connects compressors, multiplexer and writer behind it and runs the graph. The smart
// render engine copies a group's compressed video unchanged when the group's smart-recompression
// format is the source's own video type (direct stream copy): such a group's pin is fed by a
// source reader whose output pin offers positions, behind a filter of the bypassed class.
// scrapIt takes the graph apart; a new connectFrontEnd builds it again.
#include <memory>

#include "platform/media/filter_graph.h"
#include "platform/media/timeline.h"

namespace kvn::media {

class RenderEngine {
 public:
  explicit RenderEngine(bool smart);
  ~RenderEngine();
  bool isSmart() const { return smart_; }
  HResult setTimelineObject(std::shared_ptr<Timeline> timeline);
  HResult connectFrontEnd();
  HResult getFilterGraph(std::shared_ptr<FilterGraph>* graph);
  HResult getGroupOutputPin(int group, std::shared_ptr<Pin>* pin);
  // 1: sources may be opened when they are reached (taken as a hint; all sources are opened
  // as the graph reaches them).
  HResult setDynamicReconnectLevel(int level);
  HResult scrapIt();

 private:
  bool smart_;
  int reconnectLevel_ = 0;
  std::shared_ptr<Timeline> timeline_;
  std::shared_ptr<FilterGraph> graph_;
  std::vector<std::shared_ptr<Pin>> groupPins_;
};

std::shared_ptr<RenderEngine> createRenderEngine();
std::shared_ptr<RenderEngine> createSmartRenderEngine();

}  // namespace kvn::media
