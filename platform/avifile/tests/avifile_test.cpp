// The AVI file layer: stream information, frame access by number, audio samples, writing with
// each offered compressor and the refusals of bad calls, checked against the ffmpeg tools.
#include "platform/avifile/avifile.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <vector>

#include "platform/avifile/bitmap_header.h"
#include "platform/avifile/compress_options.h"
#include "platform/avifile/frame_access.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::avifile {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// The number drawn in a packed 24-bit frame.
int numberInFrame(const uint8_t* packed) {
  const BitmapInfoHeader h = headerOf(packed);
  const uint8_t* pixels = packed + kBitmapHeaderSize;
  std::vector<uint8_t> bgra(size_t(h.width) * size_t(h.height) * 4);
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* in = pixels + size_t(rowSize(h)) * size_t(h.height - 1 - y);
    for (int x = 0; x < h.width; ++x)
      for (int c = 0; c < 3; ++c)
        bgra[(size_t(y) * size_t(h.width) + size_t(x)) * 4 + size_t(c)] = in[3 * x + c];
  }
  return test::frameNumberAt(bgra.data(), h.width, h.height, h.width * 4);
}

class AviFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClipSpec spec;
    spec.seconds = 2.0;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.fps = 25;
    ASSERT_TRUE(test::makeClip(source, spec));
  }

  test::TempDir dir{"kvn-avifile"};
  std::filesystem::path source = dir / "source.avi";
};

TEST_F(AviFileTest, StreamsTellTheirInformationAndFormats) {
  std::shared_ptr<AviFile> file;
  ASSERT_EQ(AviFile::open(source.string(), OpenMode::read, &file), kOk);
  std::shared_ptr<AviStream> video, audio, none;
  ASSERT_EQ(file->getStream(kStreamTypeVideo, 0, &video), kOk);
  ASSERT_EQ(file->getStream(kStreamTypeAudio, 0, &audio), kOk);
  EXPECT_EQ(file->getStream(kStreamTypeVideo, 1, &none), kErrNoData);
  EXPECT_FALSE(none);

  const StreamInfo v = video->info();
  EXPECT_EQ(v.type, kStreamTypeVideo);
  EXPECT_EQ(double(v.rate) / v.scale, 25.0);
  EXPECT_EQ(v.length, 50u);
  EXPECT_EQ(v.frameWidth, kWidth);
  EXPECT_EQ(v.frameHeight, kHeight);
  EXPECT_EQ(video->timeToSample(1000), 25);
  EXPECT_EQ(video->timeToSample(1039), 25);
  EXPECT_EQ(video->timeToSample(-1), -1);
  std::vector<uint8_t> format;
  ASSERT_EQ(video->readFormat(&format), kOk);
  ASSERT_EQ(format.size(), kBitmapHeaderSize);
  EXPECT_EQ(headerOf(format.data()).width, kWidth);

  const StreamInfo a = audio->info();
  EXPECT_EQ(a.rate, 44100u);
  EXPECT_EQ(a.scale, 1u);
  EXPECT_EQ(a.sampleSize, 4u);
  EXPECT_EQ(a.length, 88200u);
  EXPECT_EQ(audio->timeToSample(1000), 44100);
  // Sample numbers past 32 bits (from about 48,700 s at 44.1 kHz) stay the last one, so a range
  // in seconds still reaches the end.
  constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(audio->timeToSample(48'690'000), 2'147'229'000);
  EXPECT_EQ(audio->timeToSample(48'700'000), kLast);
  EXPECT_EQ(audio->timeToSample(int64_t{std::numeric_limits<int32_t>::max()} * 1000), kLast);
  EXPECT_EQ(audio->timeToSample(std::numeric_limits<int64_t>::max()), kLast);
  EXPECT_EQ(video->timeToSample(std::numeric_limits<int64_t>::max()), kLast);
  ASSERT_EQ(audio->readFormat(&format), kOk);
  const auto wave = WaveFormat::fromBytes(format.data(), format.size());
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->formatTag, 1);
  EXPECT_EQ(wave->channels, 2);
  EXPECT_EQ(wave->blockAlign, 4);
}

TEST_F(AviFileTest, FramesAreFoundByNumberInAnyOrder) {
  std::shared_ptr<AviFile> file;
  ASSERT_EQ(AviFile::open(source.string(), OpenMode::read, &file), kOk);
  std::shared_ptr<AviStream> video;
  ASSERT_EQ(file->getStream(kStreamTypeVideo, 0, &video), kOk);
  std::unique_ptr<FrameAccess> frames;
  ASSERT_EQ(getFrameOpen(video, &frames), kOk);
  for (int k : {0, 1, 2, 30, 5, 49, 49, 10, 11, 48}) {
    const uint8_t* frame = frames->getFrame(k);
    ASSERT_NE(frame, nullptr) << k;
    const BitmapInfoHeader h = headerOf(frame);
    EXPECT_EQ(h.bitCount, 24);
    EXPECT_EQ(h.compression, kBitmapRgb);
    EXPECT_EQ(h.sizeImage, uint32_t(kWidth * 3 * kHeight));
    EXPECT_EQ(numberInFrame(frame), k);
  }
  EXPECT_EQ(frames->getFrame(50), nullptr);
  EXPECT_EQ(frames->getFrame(-1), nullptr);
  EXPECT_NE(frames->getFrame(3), nullptr);  // usable again after the end

  std::shared_ptr<AviStream> audio;
  ASSERT_EQ(file->getStream(kStreamTypeAudio, 0, &audio), kOk);
  std::unique_ptr<FrameAccess> none;
  EXPECT_EQ(getFrameOpen(audio, &none), kErrUnsupported);
}

TEST_F(AviFileTest, AudioSamplesAreTheSourceBytes) {
  std::string decoded;
  test::runCommand(
      "ffmpeg -v error -i " + test::shellQuote(source.string()) + " -map 0:a -f s16le -", &decoded);
  ASSERT_EQ(decoded.size(), 88200u * 4);
  std::shared_ptr<AviFile> file;
  ASSERT_EQ(AviFile::open(source.string(), OpenMode::read, &file), kOk);
  std::shared_ptr<AviStream> audio;
  ASSERT_EQ(file->getStream(kStreamTypeAudio, 0, &audio), kOk);
  std::vector<uint8_t> buffer(4 * 98000);
  int32_t bytes = 0, samples = 0;
  // Past the end: fewer samples, no error.
  ASSERT_EQ(audio->read(44100, 98000, buffer.data(), int32_t(buffer.size()), &bytes, &samples),
            kOk);
  EXPECT_EQ(samples, 44100);
  EXPECT_EQ(bytes, 44100 * 4);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + bytes), decoded.substr(44100 * 4));
  // A buffer too small for all: only whole samples that fit.
  ASSERT_EQ(audio->read(0, 100, buffer.data(), 4 * 10 + 3, &bytes, &samples), kOk);
  EXPECT_EQ(samples, 10);
  EXPECT_EQ(audio->read(-1, 10, buffer.data(), 40, &bytes, &samples), kErrBadParam);
}

// Writes frames 0 to 4 of the source through the compressor and checks them decoded.
void writeAndCheck(const std::filesystem::path& source, const std::filesystem::path& out,
                   const VideoCompressor& compressor) {
  SCOPED_TRACE(compressor.name);
  std::shared_ptr<AviFile> in;
  ASSERT_EQ(AviFile::open(source.string(), OpenMode::read, &in), kOk);
  std::shared_ptr<AviStream> video;
  ASSERT_EQ(in->getStream(kStreamTypeVideo, 0, &video), kOk);
  std::unique_ptr<FrameAccess> frames;
  ASSERT_EQ(getFrameOpen(video, &frames), kOk);
  {
    std::shared_ptr<AviFile> file;
    ASSERT_EQ(AviFile::open(out.string(), OpenMode::writeCreate, &file), kOk);
    std::shared_ptr<AviStream> stream, compressed;
    ASSERT_EQ(file->createStream(video->info(), &stream), kOk);
    ASSERT_EQ(makeCompressedStream(&compressed, stream, optionsFor(compressor.handler, 9000)), kOk);
    const uint8_t* first = frames->getFrame(0);
    ASSERT_EQ(compressed->setFormat(first, int32_t(kBitmapHeaderSize)), kOk);
    for (int k = 0; k < 5; ++k) {
      const uint8_t* frame = frames->getFrame(k);
      ASSERT_EQ(compressed->write(k, 1, frame + kBitmapHeaderSize,
                                  int32_t(headerOf(frame).sizeImage), kWriteKeyFrame),
                kOk);
    }
  }
  std::string probe;
  test::runCommand(
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_tag_string,nb_read_frames,width -of csv=p=0 " +
          test::shellQuote(out.string()),
      &probe);
  const uint32_t h = compressor.handler;
  const std::string tag{char(h), char(h >> 8), char(h >> 16), char(h >> 24)};
  EXPECT_EQ(probe, tag + ",160,5\n");
  std::string raw;
  test::runCommand(
      "ffmpeg -v error -i " + test::shellQuote(out.string()) + " -f rawvideo -pix_fmt bgra -",
      &raw);
  const size_t frameBytes = size_t(kWidth) * kHeight * 4;
  ASSERT_EQ(raw.size(), 5 * frameBytes);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(test::frameNumberAt(reinterpret_cast<const uint8_t*>(raw.data()) + k * frameBytes,
                                  kWidth, kHeight, kWidth * 4),
              k);
}

TEST_F(AviFileTest, EveryOfferedCompressorWritesAPlayableStream) {
  const auto compressors = videoCompressors();
  ASSERT_GE(compressors.size(), 3u);
  for (const VideoCompressor& c : compressors)
    writeAndCheck(source, dir / ("out-" + std::to_string(c.handler) + ".avi"), c);
}

TEST_F(AviFileTest, BadFilesAndCallsAreRefused) {
  std::shared_ptr<AviFile> file;
  test::writeFile(dir / "text.avi", "plain text, no media");
  EXPECT_EQ(AviFile::open((dir / "missing.avi").string(), OpenMode::read, &file), kErrFileOpen);
  EXPECT_EQ(AviFile::open((dir / "text.avi").string(), OpenMode::read, &file), kErrFileOpen);
  EXPECT_EQ(AviFile::open((dir / "no" / "x.avi").string(), OpenMode::writeCreate, &file),
            kErrFileOpen);
  EXPECT_FALSE(file);

  ASSERT_EQ(AviFile::open((dir / "w.avi").string(), OpenMode::writeCreate, &file), kOk);
  StreamInfo audioInfo;
  audioInfo.type = kStreamTypeAudio;
  audioInfo.rate = 8000;
  std::shared_ptr<AviStream> audio, video, compressed;
  ASSERT_EQ(file->createStream(audioInfo, &audio), kOk);
  const uint8_t samples[8] = {};
  EXPECT_EQ(audio->write(0, 2, samples, 8, 0), kErrBadFormat);  // no format yet
  const WaveFormat wave = WaveFormat::pcm16(1, 8000);
  const auto waveBytes = wave.bytes();
  ASSERT_EQ(audio->setFormat(waveBytes.data(), int32_t(waveBytes.size())), kOk);
  EXPECT_EQ(audio->write(0, 5, samples, 8, 0), kErrBadParam);  // more samples than bytes
  EXPECT_EQ(audio->write(0, 4, samples, 8, 0), kOk);

  StreamInfo videoInfo;
  videoInfo.type = kStreamTypeVideo;
  videoInfo.rate = 10;
  ASSERT_EQ(file->createStream(videoInfo, &video), kOk);
  EXPECT_EQ(makeCompressedStream(&compressed, video, CompressOptions{}), kErrNoCompressor);
  EXPECT_EQ(makeCompressedStream(&compressed, audio, optionsFor(fourCC('X', 'V', 'I', 'D'))),
            kErrUnsupported);
  ASSERT_EQ(makeCompressedStream(&compressed, video, optionsFor(fourCC('X', 'V', 'I', 'D'))), kOk);
  BitmapInfoHeader h;
  h.width = 16;
  h.height = 16;
  h.bitCount = 32;
  EXPECT_EQ(compressed->setFormat(h.bytes().data(), 40), kErrBadFormat);
  h.bitCount = 24;
  ASSERT_EQ(compressed->setFormat(h.bytes().data(), 40), kOk);
  std::vector<uint8_t> pixels(16 * 16 * 3, 0x80);
  EXPECT_EQ(compressed->write(0, 1, pixels.data(), 100, 0), kErrBadParam);  // too short
  EXPECT_EQ(compressed->write(1, 1, pixels.data(), int32_t(pixels.size()), 0), kOk);
  EXPECT_EQ(compressed->write(1, 1, pixels.data(), int32_t(pixels.size()), 0), kErrBadParam);
  EXPECT_EQ(file->createStream(StreamInfo{}, &video), kErrBadParam);
}

}  // namespace
}  // namespace kvn::avifile
