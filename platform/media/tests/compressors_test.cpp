// The compressor categories of the device enumerator: stable lists with the names the pickers
// look for, settings and formats on the output pins, and every offered compressor really
// writing a file that ffmpeg decodes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;
using kvn::test::ClipSpec;
using kvn::test::makeClip;

std::vector<std::string> names(const Guid& category) {
  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  std::vector<std::string> out;
  if (devices.createClassEnumerator(category, &list) != kOk)
    return out;
  std::unique_ptr<Moniker> m;
  while (list->next(&m) == kOk) {
    std::string name;
    EXPECT_EQ(m->readProperty("FriendlyName", &name), kOk);
    out.push_back(name);
  }
  return out;
}

bool anyContains(const std::vector<std::string>& list, const std::string& part) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& n) { return n.find(part) != std::string::npos; });
}

// The picker's row text for a format.
std::string rowText(const WaveFormatEx& w) {
  return std::string(w.channels < 2 ? "Mono - " : "Stereo - ") +
         std::to_string(w.samplesPerSec / 1000) + " kHz - " +
         std::to_string(w.avgBytesPerSec * 8 / 1000) + " kbps";
}

TEST(Compressors, CategoriesListStableNamesThatThePickersLookFor) {
  const auto video = names(ids::kVideoCompressorCategory);
  const auto audio = names(ids::kAudioCompressorCategory);
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(names(ids::kVideoCompressorCategory), video);
  EXPECT_TRUE(anyContains(video, "DivX"));
  EXPECT_TRUE(anyContains(video, "MJPEG"));
  EXPECT_TRUE(anyContains(audio, "MP3"));
  EXPECT_TRUE(anyContains(audio, "Layer-3"));
  EXPECT_TRUE(anyContains(audio, "ADPCM"));

  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  EXPECT_EQ(devices.createClassEnumerator(ids::kVideoRenderer, &list), kFalse);
  ASSERT_EQ(devices.createClassEnumerator(ids::kAudioCompressorCategory, &list), kOk);
  // Reset, skip n - 1, take the next: the n-th row of the picker.
  std::unique_ptr<Moniker> m;
  list->next(&m);
  list->reset();
  ASSERT_EQ(list->skip(1), kOk);
  ASSERT_EQ(list->next(&m), audio.size() > 1 ? kOk : kFalse);
  if (m) {
    EXPECT_EQ(m->friendlyName(), audio[1]);
  }
  EXPECT_EQ(list->skip(1000), kFalse);
  EXPECT_EQ(list->next(&m), kFalse);
  EXPECT_EQ(m, nullptr);
}

// Each test runs in a process of its own, so here the lists are learnt in the background first.
TEST(Compressors, ListsPreparedInTheBackgroundAreTheSameListsInTheSameOrder) {
  prepareCategory(ids::kAudioCompressorCategory);
  prepareCategory(ids::kVideoCompressorCategory);
  prepareCategory(ids::kVideoRenderer);  // not a compressor category: nothing
  std::vector<std::string> audioMeanwhile;
  std::thread other([&] { audioMeanwhile = names(ids::kAudioCompressorCategory); });
  const auto audio = names(ids::kAudioCompressorCategory);
  const auto video = names(ids::kVideoCompressorCategory);
  other.join();
  EXPECT_EQ(audioMeanwhile, audio) << "an enumeration made meanwhile waits for the one list";
  // The allow-list's order, whatever the machine leaves out of it.
  const std::vector<std::string> audioOrder = {"Layer-3", "Layer-2", "AC-3", "IMA ADPCM",
                                               "Standard ADPCM"};
  const std::vector<std::string> videoOrder = {"MJPEG", "Huffyuv",   "FFV1", "H.264",
                                               "Xvid",  "Version 3", "DivX"};
  auto inOrder = [](const std::vector<std::string>& listed, const std::vector<std::string>& order) {
    size_t at = 0;
    for (const std::string& name : listed) {
      while (at < order.size() && name.find(order[at]) == std::string::npos)
        ++at;
      if (at == order.size())
        return false;
    }
    return true;
  };
  EXPECT_TRUE(anyContains(audio, "MP3"));
  EXPECT_TRUE(anyContains(video, "DivX"));
  EXPECT_TRUE(inOrder(audio, audioOrder));
  EXPECT_TRUE(inOrder(video, videoOrder));
  // The format rows carry what their trial open learnt: every row has its wave format.
  auto mp3 = compressorNamed(ids::kAudioCompressorCategory, "MP3");
  ASSERT_TRUE(mp3);
  auto* formats = mp3->findPin(PinDirection::Output)->control<StreamConfigControl>();
  int count = 0;
  ASSERT_EQ(formats->numberOfCapabilities(&count), kOk);
  ASSERT_GT(count, 0);
  for (int i = 0; i < count; ++i) {
    MediaType t;
    ASSERT_EQ(formats->streamCaps(i, &t), kOk);
    ASSERT_TRUE(t.waveFormat());
    EXPECT_EQ(t.waveFormat()->formatTag, 0x55) << i;
    EXPECT_GT(t.waveFormat()->avgBytesPerSec, 0u) << i;
  }
}

TEST(Compressors, VideoSettingsFollowTheCompressorsCapabilities) {
  auto mpeg4 = compressorNamed(ids::kVideoCompressorCategory, "DivX");
  auto mjpeg = compressorNamed(ids::kVideoCompressorCategory, "MJPEG");
  ASSERT_TRUE(mpeg4 && mjpeg);
  auto* settings = mpeg4->findPin(PinDirection::Output)->control<VideoCompressionControl>();
  ASSERT_NE(settings, nullptr);
  int caps = 0;
  settings->capabilities(&caps);
  EXPECT_EQ(caps, kCanQuality | kCanKeyFrame);
  EXPECT_EQ(settings->setQuality(0.5), kOk);
  EXPECT_EQ(settings->setQuality(1.5), kInvalidArgument);
  EXPECT_EQ(settings->setKeyFrameRate(60), kOk);
  int frames = 0;
  settings->keyFrameRate(&frames);
  EXPECT_EQ(frames, 60);
  auto* jpeg = mjpeg->findPin(PinDirection::Output)->control<VideoCompressionControl>();
  jpeg->capabilities(&caps);
  EXPECT_EQ(caps, kCanQuality);
  EXPECT_EQ(jpeg->setKeyFrameRate(10), kNotImplemented);
}

TEST(Compressors, AudioFormatsReadAsThePickerRowsAndCanBeChosen) {
  auto mp3 = compressorNamed(ids::kAudioCompressorCategory, "MP3");
  auto adpcm = compressorNamed(ids::kAudioCompressorCategory, "Standard ADPCM");
  ASSERT_TRUE(mp3 && adpcm);
  auto* config = mp3->findPin(PinDirection::Output)->control<StreamConfigControl>();
  int count = 0;
  ASSERT_EQ(config->numberOfCapabilities(&count), kOk);
  ASSERT_GT(count, 4);
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) {
    MediaType t;
    ASSERT_EQ(config->streamCaps(i, &t), kOk);
    ASSERT_TRUE(t.waveFormat());
    EXPECT_EQ(t.waveFormat()->formatTag, 0x55);
    rows.push_back(rowText(*t.waveFormat()));
  }
  EXPECT_EQ(rows[0], "Stereo - 48 kHz - 320 kbps");
  EXPECT_TRUE(anyContains(rows, "Stereo - 44 kHz - 128 kbps"));
  EXPECT_TRUE(anyContains(rows, "Mono - 22 kHz - 64 kbps"));
  MediaType none;
  EXPECT_EQ(config->streamCaps(count, &none), kInvalidArgument);
  MediaType chosen;
  config->streamCaps(3, &chosen);
  ASSERT_EQ(config->setFormat(chosen), kOk);
  MediaType now;
  config->format(&now);
  EXPECT_TRUE(now.sameAs(chosen));

  // Every row of every audio compressor can be read.
  for (const auto& name : names(ids::kAudioCompressorCategory)) {
    auto codec = compressorNamed(ids::kAudioCompressorCategory, name);
    auto* caps = codec->findPin(PinDirection::Output)->control<StreamConfigControl>();
    int n = 0;
    caps->numberOfCapabilities(&n);
    EXPECT_GT(n, 0) << name;
    for (int i = 0; i < n; ++i) {
      MediaType t;
      ASSERT_EQ(caps->streamCaps(i, &t), kOk) << name << " row " << i;
      EXPECT_GT(t.waveFormat()->avgBytesPerSec, 0u) << name << " row " << i;
    }
  }

  MediaType block;
  adpcm->findPin(PinDirection::Output)->control<StreamConfigControl>()->streamCaps(1, &block);
  const auto w = *block.waveFormat();
  EXPECT_EQ(w.formatTag, 2);
  EXPECT_EQ(w.samplesPerSec, 44100u);
  EXPECT_GT(w.blockAlign, 0);
  EXPECT_FALSE(w.extra.empty());  // the coefficient table goes with the format
  EXPECT_EQ(block.format.size(), 18 + w.extra.size());
}

TEST(Compressors, EveryOfferedCompressorWritesAFileThatDecodes) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(clip, ClipSpec{.seconds = 1.0, .width = 64, .height = 48}));
  // An odd picture size, as a user may type: codecs of even sizes only drop a column and row.
  const auto video = names(ids::kVideoCompressorCategory);
  for (const auto& name : video) {
    auto timeline = createTimeline();
    auto group = addVideoGroup(*timeline, 65, 49, 10);
    addSource(*addTrack(*group), clip.string(), 0, 1, 0, 1);
    auto engine = createRenderEngine();
    engine->setTimelineObject(timeline);
    ASSERT_EQ(engine->connectFrontEnd(), kOk);
    const auto out = dir.path() / "video.avi";
    ASSERT_EQ(buildAviBackEnd(*engine, {compressorNamed(ids::kVideoCompressorCategory, name)},
                              out.string()),
              kOk)
        << name;
    std::shared_ptr<FilterGraph> graph;
    engine->getFilterGraph(&graph);
    ASSERT_EQ(runToEnd(*graph), kEventComplete) << name;
    const auto size = probe(out, "v:0", "stream=width,height");
    const int width = std::stoi(valueOf(size, "width"));
    const int height = std::stoi(valueOf(size, "height"));
    EXPECT_TRUE(width == 65 || width == 64) << name;
    EXPECT_TRUE(height == 49 || height == 48) << name;
    EXPECT_EQ(decodePictures(out, width, height).size(), 10u) << name;
  }
  for (const auto& name : names(ids::kAudioCompressorCategory)) {
    for (const bool wav : {true, false}) {
      auto timeline = createTimeline();
      auto group = addAudioGroup(*timeline, 2, 44100);
      addSource(*addTrack(*group), clip.string(), 0, 1, 0, 1);
      auto engine = createRenderEngine();
      engine->setTimelineObject(timeline);
      ASSERT_EQ(engine->connectFrontEnd(), kOk);
      const auto out = dir.path() / (wav ? "audio.wav" : "audio.avi");
      auto codec = compressorNamed(ids::kAudioCompressorCategory, name);
      auto* config = codec->findPin(PinDirection::Output)->control<StreamConfigControl>();
      int count = 0;
      config->numberOfCapabilities(&count);
      for (int i = 0; i < count; ++i) {  // the first stereo 44.1 kHz row
        MediaType t;
        config->streamCaps(i, &t);
        if (t.waveFormat()->samplesPerSec == 44100 && t.waveFormat()->channels == 2) {
          config->setFormat(t);
          break;
        }
      }
      HResult built = wav ? buildWavBackEnd(*engine, codec, out.string())
                          : buildAviBackEnd(*engine, {codec}, out.string());
      ASSERT_EQ(built, kOk) << name;
      std::shared_ptr<FilterGraph> graph;
      engine->getFilterGraph(&graph);
      ASSERT_EQ(runToEnd(*graph), kEventComplete) << name;
      const double seconds = static_cast<double>(decodeSamples(out).size()) / 2 / 44100;
      EXPECT_NEAR(seconds, 1.0, 0.06) << name << (wav ? " in WAV" : " in AVI");
    }
  }
}

}  // namespace
}  // namespace kvn::media
