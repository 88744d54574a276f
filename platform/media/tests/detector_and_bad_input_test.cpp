// The media detector on real files, the file source's container probe, and bad input (a missing
// file, an empty file, random bytes, a cut-off AVI) through every entry point: each call gives
// an error code with a text, or runs to an end; none hangs.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;
using kvn::test::ClipSpec;
using kvn::test::makeClip;

Guid containerOf(const std::filesystem::path& file) {
  std::shared_ptr<Filter> source;
  createFilter(ids::kAsyncFileSource, &source);
  if (failed(source->control<FileSourceControl>()->load(file.string())))
    return Guid{};
  for (const auto& t : source->findPin(PinDirection::Output)->mediaTypes()) {
    if (t.majorType == ids::kMediaTypeStream)
      return t.subtype;
  }
  return Guid{};
}

TEST(MediaDetector, TellsStreamsInOrderWithTypesRatesLengthsAndAPicture) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 2.0, .width = 320, .height = 240}));
  MediaDetector detector;
  ASSERT_EQ(detector.setFilename(clip.string()), kOk);
  long count = 0;
  ASSERT_EQ(detector.outputStreams(&count), kOk);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(detector.setCurrentStream(0), kOk);
  Guid major;
  detector.getStreamType(&major);
  EXPECT_EQ(major, ids::kMediaTypeVideo);
  MediaType video;
  detector.getStreamMediaType(&video);
  EXPECT_EQ(video.videoInfo()->bitmap.width, 320);
  EXPECT_EQ(video.videoInfo()->bitmap.height, 240);
  EXPECT_EQ(video.subtype, Guid::fromFourCc(ids::fourCc('F', 'M', 'P', '4')));
  double fps = 0, length = 0;
  detector.getFrameRate(&fps);
  detector.getStreamLength(&length);
  EXPECT_DOUBLE_EQ(fps, 25.0);
  EXPECT_NEAR(length, 2.0, 0.05);
  std::vector<uint8_t> bitmap;
  ASSERT_EQ(detector.getBitmapBits(1.0, 0, 0, &bitmap), kOk);
  ASSERT_EQ(bitmap.size(), 40u + 320 * 240 * 3);
  const auto header = *BitmapInfoHeader::fromBytes(bitmap.data(), 40);
  EXPECT_EQ(header.width, 320);
  EXPECT_EQ(header.bitCount, 24);
  // Bottom-up rows: the numbered top quarter is at the end of the bits.
  std::vector<unsigned char> rgb32(320 * 240 * 4);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t* s = bitmap.data() + 40 + (239 - y) * 960 + x * 3;
      std::copy(s, s + 3, rgb32.begin() + (y * 320 + x) * 4);
    }
  }
  EXPECT_EQ(kvn::test::frameNumberAt(rgb32.data(), 320, 240, 1280), 25);

  ASSERT_EQ(detector.setCurrentStream(1), kOk);
  MediaType audio;
  detector.getStreamMediaType(&audio);
  ASSERT_TRUE(audio.isAudio());
  EXPECT_EQ(audio.waveFormat()->samplesPerSec, 44100u);
  EXPECT_EQ(audio.waveFormat()->avgBytesPerSec * 8 / 1000, 1411u);
  EXPECT_EQ(detector.getBitmapBits(0, 0, 0, &bitmap), kNoStream);
  EXPECT_EQ(detector.setCurrentStream(2), kInvalidArgument);
}

TEST(MediaDetector, PicturesScaledToAnySizeHaveWholeBottomUpRows) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 1.0, .width = 320, .height = 240}));
  MediaDetector detector;
  ASSERT_EQ(detector.setFilename(clip.string()), kOk);
  ASSERT_EQ(detector.setCurrentStream(0), kOk);
  // Widths whose rows are no whole number of vector blocks once made the scaler write past
  // the end of the picture.
  for (const auto& [w, h] : {std::pair{92, 80}, {33, 17}, {161, 99}, {96, 80}}) {
    std::vector<uint8_t> bitmap;
    ASSERT_EQ(detector.getBitmapBits(0.5, w, h, &bitmap), kOk) << w << "x" << h;
    const int stride = (w * 3 + 3) & ~3;
    ASSERT_EQ(bitmap.size(), 40u + static_cast<size_t>(stride) * h) << w << "x" << h;
    std::vector<unsigned char> rgb32(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* px = bitmap.data() + 40 + (h - 1 - y) * stride + x * 3;
        std::copy(px, px + 3, rgb32.begin() + (static_cast<size_t>(y) * w + x) * 4);
      }
    }
    if (w >= 90) {
      EXPECT_EQ(kvn::test::frameNumberAt(rgb32.data(), w, h, w * 4), 12) << w << "x" << h;
    }
  }
}

TEST(FileSource, OffersTheContainerOfTheFile) {
  kvn::test::TempDir dir;
  struct Case {
    const char* name;
    ClipSpec spec;
    Guid container;
  };
  const Case cases[] = {
      {"a.avi", ClipSpec{.seconds = 0.5, .width = 64, .height = 48}, ids::kSubtypeAvi},
      {"a.wav", ClipSpec{.seconds = 0.5, .video = false}, ids::kSubtypeWave},
      {"a.mp3", ClipSpec{.seconds = 0.5, .video = false, .audioCodec = "libmp3lame"},
       ids::kSubtypeMpeg1Audio},
      {"a.mpg",
       ClipSpec{.seconds = 0.5,
                .width = 64,
                .height = 48,
                .videoCodec = "mpeg1video",
                .audioCodec = "mp2"},
       ids::kSubtypeMpeg1System},
      {"a.asf",
       ClipSpec{
           .seconds = 0.5, .width = 64, .height = 48, .videoCodec = "wmv2", .audioCodec = "wmav2"},
       ids::kSubtypeAsf},
      {"a.mkv", ClipSpec{.seconds = 0.5, .width = 64, .height = 48}, ids::kSubtypeOtherContainer},
  };
  for (const auto& c : cases) {
    const auto file = dir.path() / c.name;
    ASSERT_TRUE(makeClip(file, c.spec)) << c.name;
    EXPECT_EQ(containerOf(file), c.container) << c.name;
  }
}

TEST(BadInput, EveryEntryPointGivesAnErrorWithATextAndNothingHangs) {
  kvn::test::TempDir dir;
  const auto good = dir.path() / "good.avi";
  ASSERT_TRUE(makeClip(good, ClipSpec{.seconds = 2.0, .width = 64, .height = 48}));
  const auto empty = dir.path() / "empty.avi";
  std::ofstream(empty).close();
  const auto noise = dir.path() / "noise.avi";
  {
    std::mt19937 random(7);
    std::ofstream out(noise, std::ios::binary);
    for (int i = 0; i < 200'000; ++i)
      out.put(static_cast<char>(random() & 0xFF));
  }
  const auto truncated = dir.path() / "truncated.avi";
  {
    std::ifstream in(good, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out(truncated, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 3));
  }
  const auto missing = dir.path() / "missing.avi";

  auto expectError = [](HResult hr, const std::string& what) {
    EXPECT_TRUE(failed(hr)) << what;
    const auto text = errorText(hr);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 160u);
  };
  for (const auto& bad : {empty, noise, missing}) {
    const std::string name = bad.filename().string();
    std::shared_ptr<Filter> source;
    createFilter(ids::kAsyncFileSource, &source);
    expectError(source->control<FileSourceControl>()->load(bad.string()), name + " load");
    expectError(createFilterGraph()->renderFile(bad.string()), name + " render");
    MediaDetector detector;
    expectError(detector.setFilename(bad.string()), name + " detector");
    long count = 0;
    expectError(detector.outputStreams(&count), name + " streams");
    std::vector<uint8_t> bitmap;
    expectError(detector.getBitmapBits(0, 0, 0, &bitmap), name + " bitmap");
    auto timeline = createTimeline();
    addSource(*addTrack(*addVideoGroup(*timeline, 64, 48, 25)), bad.string(), 0, 1, 0, 1);
    auto engine = createRenderEngine();
    engine->setTimelineObject(timeline);
    expectError(engine->connectFrontEnd(), name + " front end");
  }

  // A cut-off file opens; every way through it ends, with what could be read.
  MediaDetector detector;
  if (succeeded(detector.setFilename(truncated.string()))) {
    std::vector<uint8_t> bitmap;
    detector.getBitmapBits(1.5, 0, 0, &bitmap);
  }
  auto playback = createFilterGraph();
  if (succeeded(playback->renderFile(truncated.string()))) {
    EXPECT_GE(runToEnd(*playback), kEventComplete);
  }
  const auto output = dir.path() / "out.avi";
  EXPECT_EQ(renderClip(truncated.string(), 2, 64, 48, "DivX", "MP3", output.string()),
            kEventComplete);
  EXPECT_EQ(decodePictures(output, 64, 48).size(), 50u);  // black after the cut

  // Wrong calls on good objects.
  auto empties = createRenderEngine();
  std::shared_ptr<FilterGraph> none;
  expectError(empties->connectFrontEnd(), "no timeline");
  expectError(empties->getFilterGraph(&none), "no graph");
  auto source = std::make_shared<TimelineSource>();
  expectError(source->setStartStop(2, 1), "reversed span");
  expectError(source->setMediaTimes(-1, 1), "negative time");
  expectError(source->setMediaName(""), "no name");
  std::shared_ptr<Filter> writer, mux;
  createFilter(ids::kFileWriter, &writer);
  createFilter(ids::kAviMux, &mux);
  auto g = createFilterGraph();
  g->addFilter(mux, "mux");
  g->addFilter(writer, "writer");
  expectError(
      g->connectDirect(*writer->findPin(PinDirection::Input), *mux->findPin(PinDirection::Output)),
      "wrong directions");
  EXPECT_EQ(
      g->connectDirect(*mux->findPin(PinDirection::Output), *writer->findPin(PinDirection::Input)),
      kOk);
  expectError(g->run(), "a multiplexer without inputs");
  EXPECT_EQ(g->state(), GraphState::Stopped);

  // An output that cannot be created fails the run with the reason (here: no such folder), which
  // leaves the graph stopped.
  auto sound = createTimeline();
  addSource(*addTrack(*addAudioGroup(*sound, 2, 44100)), good.string(), 0, 1, 0, 1);
  auto soundEngine = createRenderEngine();
  soundEngine->setTimelineObject(sound);
  ASSERT_EQ(soundEngine->connectFrontEnd(), kOk);
  ASSERT_EQ(buildWavBackEnd(*soundEngine, nullptr, (dir.path() / "no" / "such.wav").string()), kOk);
  std::shared_ptr<FilterGraph> soundGraph;
  soundEngine->getFilterGraph(&soundGraph);
  EXPECT_EQ(soundGraph->run(), kPathNotFound);
  EXPECT_EQ(soundGraph->state(), GraphState::Stopped);
}

}  // namespace
}  // namespace kvn::media
