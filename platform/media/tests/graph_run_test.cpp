// Graphs run by the engine: a playback graph rewired to a sample grabber, positions and events
// of a running graph, a stop in the middle of a run, and the smart render engine's direct
// stream copy behind the bypassed filter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;
using kvn::test::ClipSpec;
using kvn::test::frameNumberAt;
using kvn::test::makeClip;

// The frame grab's rewiring: audio out, the video renderer replaced by converter, grabber and
// null renderer.
struct GrabGraph {
  std::shared_ptr<FilterGraph> graph = createFilterGraph();
  std::shared_ptr<Filter> grabber, converter, nullRenderer;

  HResult build(const std::string& path) {
    createFilter(ids::kSampleGrabber, &grabber);
    createFilter(ids::kColourSpaceConverter, &converter);
    createFilter(ids::kNullRenderer, &nullRenderer);
    HResult hr = graph->renderFile(path);
    if (failed(hr))
      return hr;
    MediaType rgb24;
    rgb24.majorType = ids::kMediaTypeVideo;
    rgb24.subtype = ids::kSubtypeRgb24;
    rgb24.formatType = ids::kFormatVideoInfo;
    grabber->control<SampleGrabberControl>()->setMediaType(rgb24);
    graph->addFilter(grabber, "QXGrabber Filter");
    graph->addFilter(converter, "QXColour Space");
    for (bool removed = true; removed;) {
      removed = false;
      for (auto& f : graph->filters()) {
        auto in = f->findPin(PinDirection::Input);
        MediaType t;
        if (in && succeeded(in->connectionMediaType(&t)) && t.isAudio()) {
          graph->removeFilter(f);
          removed = true;
          break;
        }
      }
    }
    for (auto& f : graph->filters()) {
      auto in = f->findPin(PinDirection::Input);
      MediaType t;
      if (f->findPin(PinDirection::Output) || !in || failed(in->connectionMediaType(&t)) ||
          !t.isVideo()) {
        continue;
      }
      std::shared_ptr<Pin> upstream;
      in->connectedTo(&upstream);
      graph->removeFilter(f);
      if (graph->connectDirect(*upstream, *converter->findPin(PinDirection::Input)) == kOk) {
        upstream = converter->findPin(PinDirection::Output);
      }
      if (failed(hr = graph->connectDirect(*upstream, *grabber->findPin(PinDirection::Input)))) {
        return hr;
      }
      break;
    }
    graph->addFilter(nullRenderer, "QXNull Renderer");
    hr = graph->connectDirect(*grabber->findPin(PinDirection::Output),
                              *nullRenderer->findPin(PinDirection::Input));
    grabber->control<SampleGrabberControl>()->setBufferSamples(true);
    grabber->control<SampleGrabberControl>()->setOneShot(false);
    return hr;
  }
};

TEST(GraphRun, GrabberKeepsTheFrameShownJustBeforeTheStopTime) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 4.0, .width = 160, .height = 120}));
  for (int second : {1, 2, 3}) {
    GrabGraph g;
    ASSERT_EQ(g.build(clip.string()), kOk);
    EXPECT_EQ(g.graph->putCurrentPosition(second - 1), kOk);
    EXPECT_EQ(g.graph->putStopTime(second), kOk);
    g.graph->removeClock();
    ASSERT_EQ(g.graph->run(), kOk);
    long code = 0;
    ASSERT_EQ(g.graph->waitForCompletion(60'000, &code), kOk);
    EXPECT_EQ(code, kEventComplete);
    auto* grabber = g.grabber->control<SampleGrabberControl>();
    int64_t size = 0;
    ASSERT_EQ(grabber->currentBuffer(&size, nullptr), kOk);
    MediaType type;
    ASSERT_EQ(grabber->connectedMediaType(&type), kOk);
    const auto header = type.videoInfo()->bitmap;
    ASSERT_EQ(header.width, 160);
    ASSERT_EQ(header.bitCount, 24);
    ASSERT_EQ(size, 160 * 3 * 120);
    std::vector<uint8_t> bottomUp;
    grabber->currentBuffer(nullptr, &bottomUp);
    g.graph->stop();
    // Turn the bottom-up 24-bit rows into top-down 32-bit ones to read the number.
    std::vector<unsigned char> rgb32(160 * 120 * 4);
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 160; ++x) {
        const uint8_t* s = bottomUp.data() + (119 - y) * 480 + x * 3;
        std::copy(s, s + 3, rgb32.begin() + (y * 160 + x) * 4);
      }
    }
    EXPECT_EQ(frameNumberAt(rgb32.data(), 160, 120, 640), second * 25 - 1);
  }
}

// A sink of our own that records the graph's position at every sample and can slow down.
class PositionRecorder : public PassThroughProbe {
 public:
  PositionRecorder()
      : PassThroughProbe(Guid::fromText("{0F0E0D0C-0B0A-0908-0706-050403020100}"), "Rec") {}
  std::vector<int64_t> positions;
  std::atomic<int> samples{0};
  std::atomic<bool> slow{false};

 protected:
  void onSample(const Sample&) override {
    int64_t p = 0;
    graph()->currentPosition(&p);
    positions.push_back(p);
    ++samples;
    if (slow)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

// A timeline of one clip's video into an MJPEG AVI, with the recorder before the compressor.
struct RecordedRender {
  std::shared_ptr<RenderEngine> engine = createRenderEngine();
  std::shared_ptr<FilterGraph> graph;
  std::shared_ptr<PositionRecorder> recorder = std::make_shared<PositionRecorder>();

  HResult build(const std::string& clip, double seconds, const std::string& output) {
    auto timeline = createTimeline();
    auto video = addVideoGroup(*timeline, 160, 120, 25);
    addSource(*addTrack(*video), clip, 0, seconds, 0, seconds);
    engine->setTimelineObject(timeline);
    HResult hr = engine->connectFrontEnd();
    if (failed(hr))
      return hr;
    engine->getFilterGraph(&graph);
    std::shared_ptr<Pin> groupPin;
    engine->getGroupOutputPin(0, &groupPin);
    graph->addFilter(recorder, "Recorder");
    graph->connectDirect(*groupPin, *recorder->findPin(PinDirection::Input));
    auto codec = compressorNamed(ids::kVideoCompressorCategory, "MJPEG");
    std::shared_ptr<Filter> mux, writer;
    createFilter(ids::kAviMux, &mux);
    createFilter(ids::kFileWriter, &writer);
    graph->addFilter(codec, "QXVideo Compressor");
    graph->addFilter(mux, "QXAvi Mux Filter");
    graph->addFilter(writer, "QXFile Writer");
    writer->control<FileSinkControl>()->setFileName(output);
    if (failed(hr = graph->connect(*recorder->findPin(PinDirection::Output),
                                   *codec->findPin(PinDirection::Input))) ||
        failed(hr = graph->connectDirect(*codec->findPin(PinDirection::Output),
                                         *mux->findPin(PinDirection::Input))) ||
        failed(hr = graph->connectDirect(*mux->findPin(PinDirection::Output),
                                         *writer->findPin(PinDirection::Input)))) {
      return hr;
    }
    graph->removeClock();
    return kOk;
  }
};

TEST(GraphRun, RunningGraphReportsARisingPositionAndACompleteEvent) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(
      makeClip(clip, ClipSpec{.seconds = 2.0, .width = 160, .height = 120, .audio = false}));
  RecordedRender r;
  ASSERT_EQ(r.build(clip.string(), 2.0, (dir.path() / "out.avi").string()), kOk);
  std::atomic<int> notified{0};
  r.graph->setNotifySink([&] { ++notified; });
  ASSERT_EQ(r.graph->run(), kOk);
  EXPECT_EQ(r.graph->run(), kFalse);  // already running
  GraphEvent event;
  ASSERT_EQ(r.graph->getEvent(&event, 60'000), kOk);
  EXPECT_EQ(event.code, kEventComplete);
  EXPECT_EQ(r.graph->getEvent(&event, 0), kTimedOut);
  EXPECT_EQ(r.graph->stop(), kOk);  // the streaming thread has ended: its notification is in
  EXPECT_EQ(notified.load(), 1);
  ASSERT_EQ(r.recorder->positions.size(), 50u);
  for (size_t i = 0; i < r.recorder->positions.size(); ++i) {
    EXPECT_EQ(r.recorder->positions[i], static_cast<int64_t>(i) * 400'000);
  }
  double stop = 0;
  ASSERT_EQ(r.graph->getStopTime(&stop), kOk);
  EXPECT_DOUBLE_EQ(stop, 2.0);
  EXPECT_EQ(valueOf(probe(dir.path() / "out.avi", "v:0", "stream=nb_read_frames", true),
                    "nb_read_frames"),
            "50");
}

TEST(GraphRun, StopDuringARunEndsAtOnceWithAFinishedFile) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(
      makeClip(clip, ClipSpec{.seconds = 10.0, .width = 160, .height = 120, .audio = false}));
  const auto output = dir.path() / "out.avi";
  RecordedRender r;
  r.recorder->slow = true;  // 20 ms a picture: the whole run would take 5 s
  ASSERT_EQ(r.build(clip.string(), 10.0, output.string()), kOk);
  ASSERT_EQ(r.graph->run(), kOk);
  for (int i = 0; i < 6000 && r.recorder->samples < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(r.recorder->samples.load(), 10);
  ASSERT_EQ(r.graph->stop(), kOk);
  EXPECT_EQ(r.graph->state(), GraphState::Stopped);
  const int written = r.recorder->samples;
  EXPECT_LT(written, 250);
  GraphEvent event;
  EXPECT_EQ(r.graph->getEvent(&event, 0), kTimedOut);  // a stop is no event
  const auto v = probe(output, "v:0", "stream=codec_name,nb_read_frames", true);
  EXPECT_EQ(valueOf(v, "codec_name"), "mjpeg");
  EXPECT_EQ(valueOf(v, "nb_read_frames"), std::to_string(written));
}

// Takes the bypassed class out of the graph; with a range, sets it on the upstream pin.
Positioning* bypass(FilterGraph& graph, double begin = -1, double end = -1) {
  Positioning* kept = nullptr;
  for (auto& f : graph.filters()) {
    if (f->classId() != ids::kBypassedFilter)
      continue;
    auto in = f->findPin(PinDirection::Input);
    auto out = f->findPin(PinDirection::Output);
    std::shared_ptr<Pin> up, down;
    in->connectedTo(&up);
    out->connectedTo(&down);
    graph.disconnect(*in);
    graph.disconnect(*out);
    graph.disconnect(*up);
    graph.disconnect(*down);
    graph.connectDirect(*up, *down);
    kept = up->control<Positioning>();
    if (kept && begin >= 0) {
      kept->putCurrentPosition(begin);
      kept->putStopTime(end);
    }
    graph.removeFilter(f);
  }
  return kept;
}

TEST(GraphRun, SmartRenderCopiesPacketsFromTheKeyFrameBeforeTheBegin) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 5.0,
                                      .width = 160,
                                      .height = 120,
                                      .audio = false}));  // a key frame every 25 frames
  MediaDetector detector;
  ASSERT_EQ(detector.setFilename(clip.string()), kOk);
  MediaType sourceType;
  ASSERT_EQ(detector.getStreamMediaType(&sourceType), kOk);
  double length = 0;
  detector.getStreamLength(&length);

  auto timeline = createTimeline();
  std::shared_ptr<TimelineObject> node;
  timeline->createEmptyNode(TimelineNodeType::Group, &node);
  auto group = std::dynamic_pointer_cast<TimelineGroup>(node);
  timeline->addGroup(group);
  addSource(*addTrack(*group), clip.string(), 0, length);
  ASSERT_EQ(group->setMediaType(sourceType), kOk);
  ASSERT_EQ(group->setSmartRecompressFormat({0, sourceType}), kOk);
  auto engine = createSmartRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  Positioning* range = bypass(*graph, 2.2, 4.0);
  ASSERT_NE(range, nullptr);
  for (auto& f : graph->filters())
    EXPECT_NE(f->classId(), ids::kBypassedFilter);
  const auto output = dir.path() / "copy.avi";
  ASSERT_EQ(buildAviBackEnd(*engine, {nullptr}, output.string()), kOk);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);
  double stop = 0;
  ASSERT_EQ(range->getStopTime(&stop), kOk);
  EXPECT_DOUBLE_EQ(stop, 4.0);

  const auto source = packetHashes(clip);
  const auto copied = packetHashes(output);
  ASSERT_EQ(source.size(), 125u);
  // Frames 50 (the key frame at 2.0 s) to 99.
  const std::vector<std::string> expected(source.begin() + 50, source.begin() + 100);
  EXPECT_EQ(copied, expected);
}

TEST(GraphRun, SmartRenderJoinsCopiedVideoWithCompressedSoundStartingTogether) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 3.0, .width = 160, .height = 120}));
  // A first pass copies the pictures of [1.2, 2.6) from the key frame at 1.0 s on.
  const auto pictures = dir.path() / "pictures.avi";
  {
    MediaType type;
    MediaDetector detector;
    detector.setFilename(clip.string());
    detector.getStreamMediaType(&type);
    auto timeline = createTimeline();
    auto group = std::make_shared<TimelineGroup>();
    timeline->addGroup(group);
    addSource(*addTrack(*group), clip.string(), 0, 3);
    group->setMediaType(type);
    group->setSmartRecompressFormat({0, type});
    auto engine = createSmartRenderEngine();
    engine->setTimelineObject(timeline);
    ASSERT_EQ(engine->connectFrontEnd(), kOk);
    std::shared_ptr<FilterGraph> graph;
    engine->getFilterGraph(&graph);
    ASSERT_NE(bypass(*graph, 1.2, 2.6), nullptr);
    ASSERT_EQ(buildAviBackEnd(*engine, {nullptr}, pictures.string()), kOk);
    ASSERT_EQ(runToEnd(*graph), kEventComplete);
  }
  // The second pass lays the source's sound of the same span beside the copied pictures.
  MediaDetector detector;
  ASSERT_EQ(detector.setFilename(pictures.string()), kOk);
  MediaType copiedType;
  double length = 0;
  detector.getStreamMediaType(&copiedType);
  detector.getStreamLength(&length);
  EXPECT_NEAR(length, 1.6, 0.01);  // 1.0 to 2.6
  auto timeline = createTimeline();
  auto video = std::make_shared<TimelineGroup>();
  timeline->addGroup(video);
  addSource(*addTrack(*video), pictures.string(), 0, length);
  video->setMediaType(copiedType);
  video->setSmartRecompressFormat({0, copiedType});
  auto audio = addAudioGroup(*timeline, 2, 44100);
  addSource(*addTrack(*audio), clip.string(), 0, length, 2.6 - length, 2.6);
  auto engine = createSmartRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  ASSERT_NE(bypass(*graph), nullptr);
  const auto output = dir.path() / "joined.avi";
  ASSERT_EQ(
      buildAviBackEnd(*engine, {nullptr, compressorNamed(ids::kAudioCompressorCategory, "MP3")},
                      output.string()),
      kOk);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);
  EXPECT_EQ(packetHashes(output), packetHashes(pictures));
  const auto v = probe(output, "v:0", "stream=start_time");
  const auto a = probe(output, "a:0", "stream=start_time,codec_name");
  EXPECT_EQ(valueOf(a, "codec_name"), "mp3");
  EXPECT_DOUBLE_EQ(std::stod(valueOf(a, "start_time")), std::stod(valueOf(v, "start_time")));
  EXPECT_NEAR(static_cast<double>(decodeSamples(output).size()) / 2 / 44100, length, 0.05);
}

}  // namespace
}  // namespace kvn::media
