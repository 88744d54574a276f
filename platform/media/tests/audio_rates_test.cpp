// The bytes a second of every audio format row: what the row says (the picker's text and the WAV
// writer's format record come from it), what the WAV and AVI headers say, and what the encoder
// really writes for a second of decoded sound must agree to within one block, so that players
// compute the right length.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;

struct FormatRow {
  std::string codec;
  int row = 0;
  WaveFormatEx format;
};

void PrintTo(const FormatRow& r, std::ostream* out) {
  *out << r.codec << " row " << r.row << " (" << r.format.channels << " ch, "
       << r.format.samplesPerSec << " Hz)";
}

std::vector<FormatRow> everyFormatRow() {
  std::vector<FormatRow> rows;
  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  if (devices.createClassEnumerator(ids::kAudioCompressorCategory, &list) != kOk)
    return rows;
  std::unique_ptr<Moniker> moniker;
  while (list->next(&moniker) == kOk) {
    std::shared_ptr<Filter> codec;
    if (moniker->bindToFilter(&codec) != kOk)
      continue;
    auto* config = codec->findPin(PinDirection::Output)->control<StreamConfigControl>();
    int count = 0;
    config->numberOfCapabilities(&count);
    for (int i = 0; i < count; ++i) {
      MediaType type;
      if (config->streamCaps(i, &type) == kOk && type.waveFormat())
        rows.push_back({moniker->friendlyName(), i, *type.waveFormat()});
    }
  }
  return rows;
}

std::string rowName(const ::testing::TestParamInfo<FormatRow>& info) {
  std::string name;
  for (const char c : info.param.codec) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
  }
  return name + "_Row" + std::to_string(info.param.row);
}

// Sums a number field over every line of ffprobe output that holds it.
int64_t sumOf(const std::string& probeOutput, const std::string& key) {
  std::istringstream lines(probeOutput);
  std::string line;
  int64_t sum = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(key + "=", 0) == 0)
      sum += std::stoll(line.substr(key.size() + 1));
  }
  return sum;
}

// The wave format record at the start of a WAV file's "fmt " chunk.
std::optional<WaveFormatEx> wavHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> head(256);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  for (size_t at = 12; at + 8 <= head.size();) {
    const uint32_t size = head[at + 4] | head[at + 5] << 8 | head[at + 6] << 16 |
                          static_cast<uint32_t>(head[at + 7]) << 24;
    if (std::string(head.begin() + static_cast<ptrdiff_t>(at),
                    head.begin() + static_cast<ptrdiff_t>(at + 4)) == "fmt ")
      return WaveFormatEx::fromBytes(head.data() + at + 8,
                                     std::min<size_t>(size, head.size() - at - 8));
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

class AudioFormatRows : public ::testing::TestWithParam<FormatRow> {};

TEST_P(AudioFormatRows, HeadersTellTheBytesASecondTheEncoderWrites) {
  const FormatRow& r = GetParam();
  kvn::test::TempDir dir;
  const auto clip = dir / "tone.wav";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 3.0,
                                         .video = false,
                                         .sampleRate = static_cast<int>(r.format.samplesPerSec),
                                         .channels = r.format.channels}));
  const uint32_t rowRate = r.format.avgBytesPerSec;
  for (const bool wav : {true, false}) {
    SCOPED_TRACE(wav ? "WAV" : "AVI");
    auto timeline = createTimeline();
    auto group =
        addAudioGroup(*timeline, r.format.channels, static_cast<int>(r.format.samplesPerSec));
    addSource(*addTrack(*group), clip.string(), 0, 2, 0, 2);
    auto engine = createRenderEngine();
    engine->setTimelineObject(timeline);
    ASSERT_EQ(engine->connectFrontEnd(), kOk);
    auto codec = compressorNamed(ids::kAudioCompressorCategory, r.codec);
    auto* config = codec->findPin(PinDirection::Output)->control<StreamConfigControl>();
    MediaType type;
    ASSERT_EQ(config->streamCaps(r.row, &type), kOk);
    ASSERT_EQ(config->setFormat(type), kOk);
    const auto out = dir / (wav ? "out.wav" : "out.avi");
    ASSERT_EQ(wav ? buildWavBackEnd(*engine, codec, out.string())
                  : buildAviBackEnd(*engine, {codec}, out.string()),
              kOk);
    std::shared_ptr<FilterGraph> graph;
    engine->getFilterGraph(&graph);
    ASSERT_EQ(runToEnd(*graph), kEventComplete);

    std::optional<WaveFormatEx> header;
    if (wav) {
      header = wavHeader(out);
    } else {
      const auto streams = aviStreamHeaders(out);
      ASSERT_EQ(streams.size(), 1u);
      header = WaveFormatEx::fromBytes(streams[0].format.data(), streams[0].format.size());
    }
    ASSERT_TRUE(header);
    EXPECT_EQ(header->avgBytesPerSec, rowRate) << "the row and the file's header";
    EXPECT_EQ(header->blockAlign, r.format.blockAlign);

    const int64_t bytes = sumOf(probe(out, "a:0", "packet=size"), "size");
    const auto frames = probe(out, "a:0", "frame=nb_samples");
    const double samples = static_cast<double>(sumOf(frames, "nb_samples"));
    ASSERT_GT(samples, 0);
    const double seconds = samples / r.format.samplesPerSec;
    // One block: the block alignment, or the bytes of one coded frame for frame codecs.
    const double frameSeconds = std::stod(valueOf(frames, "nb_samples")) / r.format.samplesPerSec;
    const double block = std::max<double>(r.format.blockAlign, rowRate * frameSeconds);
    EXPECT_NEAR(static_cast<double>(rowRate) * seconds, static_cast<double>(bytes), block)
        << bytes << " bytes for " << seconds << " s of sound";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRow, AudioFormatRows, ::testing::ValuesIn(everyFormatRow()), rowName);

}  // namespace
}  // namespace kvn::media
