// Joins of many fragments: every fragment in its place with its frame count and sound, while
// the engine holds the readers of the fragments that play now only (a reader closes once the
// timeline has passed its fragment), and a bad fragment anywhere in the list still fails before
// the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>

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
namespace fs = std::filesystem;

// Open descriptors of this process on any of `files`.
int openDescriptorsOn(const std::set<fs::path>& files) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    const fs::path target = fs::read_symlink(entry.path(), ec);
    count += !ec && files.count(target) ? 1 : 0;
  }
  return count;
}

// Passes its samples on and notes, at every picture, how many of the sources are open.
class OpenFileWatcher : public PassThroughProbe {
 public:
  explicit OpenFileWatcher(std::set<fs::path> files)
      : PassThroughProbe(Guid::fromText("{1F0E0D0C-0B0A-0908-0706-050403020101}"), "Watcher"),
        files_(std::move(files)) {}
  std::atomic<int> mostOpen{0};

 protected:
  void onSample(const Sample&) override {
    mostOpen = std::max(mostOpen.load(), openDescriptorsOn(files_));
  }

 private:
  std::set<fs::path> files_;
};

struct Fragment {
  size_t clip;
  double begin;  // media seconds; each fragment lasts kLength
};
constexpr double kLength = 0.4;

TEST(LongJoin, ManyFragmentsKeepTheirOrderAndCountsWithOnlyThePlayingOnesOpen) {
  kvn::test::TempDir dir;
  // Sources that differ as users' files do: frame rate, size, sound or none.
  const std::vector<ClipSpec> specs = {
      {.seconds = 4.0, .width = 160, .height = 120, .fps = 25},
      {.seconds = 4.0, .width = 176, .height = 144, .fps = 30, .sampleRate = 48000},
      {.seconds = 4.0, .width = 160, .height = 120, .fps = 15, .audio = false}};
  std::vector<fs::path> clips;
  for (size_t i = 0; i < specs.size(); ++i) {
    clips.push_back(dir.path() / ("clip" + std::to_string(i) + ".avi"));
    ASSERT_TRUE(makeClip(clips.back(), specs[i]));
  }
  std::vector<Fragment> fragments;
  for (int i = 0; i < 36; ++i)
    fragments.push_back({static_cast<size_t>(i % 3), 0.2 * (i % 17)});

  auto timeline = createTimeline();
  auto videoTrack = addTrack(*addVideoGroup(*timeline, 160, 120, 25));
  auto audioTrack = addTrack(*addAudioGroup(*timeline, 2, 44100));
  for (size_t i = 0; i < fragments.size(); ++i) {
    const Fragment& f = fragments[i];
    const double at = i * kLength;
    addSource(*videoTrack, clips[f.clip].string(), at, at + kLength, f.begin, f.begin + kLength);
    if (specs[f.clip].audio)
      addSource(*audioTrack, clips[f.clip].string(), at, at + kLength, f.begin, f.begin + kLength);
  }
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  engine->setDynamicReconnectLevel(1);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  std::shared_ptr<Pin> videoPin;
  engine->getGroupOutputPin(0, &videoPin);
  auto watcher = std::make_shared<OpenFileWatcher>(std::set<fs::path>(clips.begin(), clips.end()));
  graph->addFilter(watcher, "Watcher");
  ASSERT_EQ(graph->connectDirect(*videoPin, *watcher->findPin(PinDirection::Input)), kOk);
  auto codec = compressorNamed(ids::kVideoCompressorCategory, "MJPEG");
  std::shared_ptr<Filter> mux, writer;
  createFilter(ids::kAviMux, &mux);
  createFilter(ids::kFileWriter, &writer);
  graph->addFilter(codec, "QXVideo Compressor");
  graph->addFilter(mux, "QXAvi Mux Filter");
  graph->addFilter(writer, "QXFile Writer");
  const auto output = dir.path() / "join.avi";
  writer->control<FileSinkControl>()->setFileName(output.string());
  std::shared_ptr<Pin> audioPin;
  engine->getGroupOutputPin(1, &audioPin);
  ASSERT_EQ(
      graph->connect(*watcher->findPin(PinDirection::Output), *codec->findPin(PinDirection::Input)),
      kOk);
  ASSERT_EQ(graph->connectDirect(*codec->findPin(PinDirection::Output),
                                 *mux->findPin(PinDirection::Input, true)),
            kOk);
  ASSERT_EQ(graph->connectDirect(*audioPin, *mux->findPin(PinDirection::Input, true)), kOk);
  ASSERT_EQ(graph->connectDirect(*mux->findPin(PinDirection::Output),
                                 *writer->findPin(PinDirection::Input)),
            kOk);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);

  // A picture reader and, where a sound chunk spans two fragments, two sound readers: never one
  // for every fragment played so far.
  EXPECT_LE(watcher->mostOpen.load(), 3);
  EXPECT_GE(watcher->mostOpen.load(), 1);
  EXPECT_EQ(openDescriptorsOn({clips.begin(), clips.end()}), 0) << "all closed at the end";

  const auto pictures = decodePictures(output, 160, 120);
  ASSERT_EQ(pictures.size(), fragments.size() * 10) << "10 pictures of 25 fps a fragment";
  for (size_t i = 0; i < fragments.size(); ++i) {
    // The first and the last picture of each fragment are the source's own at its times (the
    // 176 x 144 clip is stretched, which keeps its frame number readable).
    const Fragment& f = fragments[i];
    const double fps = specs[f.clip].fps;
    const int first = static_cast<int>(f.begin * fps + 1e-6);
    const int last = static_cast<int>((f.begin + 0.36) * fps + 1e-6);
    EXPECT_EQ(frameNumberAt(pictures[i * 10].data(), 160, 120, 640), first) << "fragment " << i;
    EXPECT_EQ(frameNumberAt(pictures[i * 10 + 9].data(), 160, 120, 640), last) << "fragment " << i;
  }
  // Sound for the whole length; silence where a fragment has none.
  const auto samples = decodeSamples(output);
  ASSERT_NEAR(static_cast<double>(samples.size()) / 2 / 44100, fragments.size() * kLength, 0.05);
  auto loudest = [&](size_t fragment) {
    int most = 0;
    const size_t from = static_cast<size_t>((fragment * kLength + 0.05) * 44100) * 2;
    const size_t to = static_cast<size_t>(((fragment + 1) * kLength - 0.05) * 44100) * 2;
    for (size_t i = from; i < to && i < samples.size(); ++i)
      most = std::max(most, std::abs(static_cast<int>(samples[i])));
    return most;
  };
  for (size_t i = 0; i < fragments.size(); ++i) {
    if (specs[fragments[i].clip].audio)
      EXPECT_GT(loudest(i), 1000) << "fragment " << i;
    else
      EXPECT_EQ(loudest(i), 0) << "fragment " << i;
  }
}

TEST(LongJoin, ABadFragmentDeepInTheListFailsBeforeTheRun) {
  kvn::test::TempDir dir;
  const auto good = dir.path() / "good.avi";
  ASSERT_TRUE(makeClip(good, ClipSpec{.seconds = 2.0, .width = 64, .height = 48}));
  const auto damaged = dir.path() / "damaged.avi";
  kvn::test::writeFile(damaged, std::string(4096, 'x'));
  for (const fs::path& bad : {damaged, dir.path() / "missing.avi"}) {
    auto timeline = createTimeline();
    auto track = addTrack(*addVideoGroup(*timeline, 64, 48, 25));
    for (int i = 0; i < 20; ++i) {
      const fs::path& file = i == 17 ? bad : good;
      addSource(*track, file.string(), i, i + 1.0, 0, 1);
    }
    auto engine = createRenderEngine();
    engine->setTimelineObject(timeline);
    const HResult hr = engine->connectFrontEnd();
    EXPECT_TRUE(failed(hr)) << bad.filename();
    EXPECT_FALSE(errorText(hr).empty());
  }
}

}  // namespace
}  // namespace kvn::media
