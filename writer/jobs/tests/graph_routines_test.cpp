// The graph routines: pins by direction and connection state, removal of unconnected filters,
// and the bypass of the pass-through class with the job's range.
#include <gtest/gtest.h>

#include "platform/media/controls.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/media/render_engine.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/graph_routines.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {
namespace {

using media::PinDirection;

std::shared_ptr<media::Filter> make(const media::Guid& id) {
  std::shared_ptr<media::Filter> filter;
  EXPECT_EQ(media::createFilter(id, &filter), media::kOk);
  return filter;
}

std::vector<std::string> namesIn(const media::FilterGraph& graph) {
  std::vector<std::string> names;
  for (auto& filter : graph.filters())
    names.push_back(filter->name());
  return names;
}

// A loaded file source connected to a decoder: one filter connected only on its output side,
// one only on its input side.
struct SourceGraph {
  kvn::test::TempDir dir;
  std::shared_ptr<media::FilterGraph> graph = media::createFilterGraph();
  std::shared_ptr<media::Filter> source = make(media::ids::kAsyncFileSource);
  std::shared_ptr<media::Filter> decoder = make(media::ids::kMediaDecoder);
  SourceGraph() {
    const auto clip = dir / "clip.avi";
    EXPECT_TRUE(kvn::test::makeClip(clip, {.seconds = 1.0, .width = 160, .height = 120}));
    EXPECT_EQ(source->control<media::FileSourceControl>()->load(clip.string()), media::kOk);
    graph->addFilter(source, "source");
    graph->addFilter(decoder, "decoder");
    EXPECT_EQ(graph->connectDirect(*find_pin(*source, PinDirection::Output),
                                   *find_pin(*decoder, PinDirection::Input)),
              media::kOk);
  }
};

TEST(GraphRoutines, PinsByDirectionAndConnectionState) {
  SourceGraph g;
  EXPECT_EQ(find_pin(*g.source, PinDirection::Input), nullptr);
  EXPECT_NE(find_pin(*g.source, PinDirection::Output), nullptr);
  EXPECT_TRUE(has_connected_pin(*g.source, PinDirection::Output));
  EXPECT_FALSE(has_connected_pin(*g.source, PinDirection::Input));
  EXPECT_TRUE(has_connected_pin(*g.decoder, PinDirection::Input));
  // The decoder's only input is connected: no free one.
  EXPECT_EQ(find_free_pin(*g.decoder, PinDirection::Input), nullptr);

  auto mux = make(media::ids::kAviMux);
  auto grabber = make(media::ids::kSampleGrabber);
  g.graph->addFilter(mux, "mux");
  g.graph->addFilter(grabber, "grabber");
  auto firstInput = find_pin(*mux, PinDirection::Input);
  ASSERT_EQ(find_free_pin(*mux, PinDirection::Input), firstInput);
  auto decoded = find_pin(*g.decoder, PinDirection::Output);
  ASSERT_EQ(g.graph->connectDirect(*decoded, *find_pin(*grabber, PinDirection::Input)), media::kOk);
  ASSERT_EQ(g.graph->connectDirect(*find_pin(*grabber, PinDirection::Output), *firstInput),
            media::kOk);
  auto next = find_free_pin(*mux, PinDirection::Input);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, firstInput);
  EXPECT_FALSE(next->isConnected());
}

TEST(GraphRoutines, UnconnectedFiltersGoInOneCallAndHalfConnectedOnesStay) {
  SourceGraph g;
  g.graph->addFilter(make(media::ids::kNullRenderer), "lone renderer");
  g.graph->addFilter(make(media::ids::kSampleGrabber), "lone grabber");
  remove_unconnected_filters(*g.graph);
  EXPECT_EQ(namesIn(*g.graph), (std::vector<std::string>{"source", "decoder"}));
  remove_unconnected_filters(*g.graph);  // nothing left to remove
  EXPECT_EQ(namesIn(*g.graph).size(), 2u);
}

TEST(GraphRoutines, BypassLeavesOtherGraphsAloneAndKeepsTheRangeOnTheCopiedSource) {
  SourceGraph g;
  bypass_filter_class(jobState(), *g.graph, true);
  EXPECT_EQ(namesIn(*g.graph), (std::vector<std::string>{"source", "decoder"}));
  EXPECT_TRUE(find_pin(*g.decoder, PinDirection::Input)->isConnected());

  // A smart render engine's graph for a copied stream holds the pass-through class.
  const auto clip = g.dir / "clip.avi";
  media::MediaDetector detector;
  ASSERT_EQ(detector.setFilename(clip.string()), media::kOk);
  media::MediaType type;
  ASSERT_EQ(detector.getStreamMediaType(&type), media::kOk);
  auto timeline = media::createTimeline();
  auto group = std::make_shared<media::TimelineGroup>();
  timeline->addGroup(group);
  auto track = std::make_shared<media::TimelineTrack>();
  group->vTrackInsBefore(track, 0);
  auto source = std::make_shared<media::TimelineSource>();
  source->setMediaName(clip.string());
  source->setStartStop(0, 1);
  track->srcAdd(source);
  group->setMediaType(type);
  group->setSmartRecompressFormat({0, type});
  auto engine = media::createSmartRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), media::kOk);
  std::shared_ptr<media::FilterGraph> graph;
  engine->getFilterGraph(&graph);
  auto hasBypassed = [&] {
    for (auto& f : graph->filters())
      if (f->classId() == media::ids::kBypassedFilter)
        return true;
    return false;
  };
  ASSERT_TRUE(hasBypassed());
  JobState& job = jobState();
  job.job_begin = 0.2;
  job.job_end = 0.8;
  bypass_filter_class(job, *graph, true);
  EXPECT_FALSE(hasBypassed());
  ASSERT_NE(job.range_position, nullptr);
  double begin = 0;
  double end = 0;
  job.range_position->getCurrentPosition(&begin);
  job.range_position->getStopTime(&end);
  EXPECT_DOUBLE_EQ(begin, 0.2);
  EXPECT_DOUBLE_EQ(end, 0.8);
  job.releaseGraph();
}

}  // namespace
}  // namespace kvn::writer
