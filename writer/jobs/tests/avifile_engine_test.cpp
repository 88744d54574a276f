// The file engine's copy, frame dump, logo frames, progress caption and flag file, checked by
// decoding its outputs with the ffmpeg tools.
#include "writer/jobs/avifile_engine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/avifile/compress_options.h"
#include "platform/avifile/save_options_dialog.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/windows/window_directory.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/writer_job_dialogs.h"

namespace kvn::writer {
namespace {

using test::TempDir;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr uint32_t kXvid = avifile::fourCC('X', 'V', 'I', 'D');

// A numbered clip of the test's frame size.
test::ClipSpec clipSpec(double seconds, int fps) {
  test::ClipSpec spec;
  spec.seconds = seconds;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.fps = fps;
  spec.videoCodec = "mjpeg";
  return spec;
}

// Accepts the compression dialog with one compressor, counting the times it is shown.
struct DialogAnswer {
  int shown = 0;
  bool cancel = false;
  int unchosenFirst = 0;  // times "Full Frames" is answered before the compressor
  bool choose(avifile::CompressOptions* options) {
    ++shown;
    if (cancel)
      return false;
    if (shown <= unchosenFirst)
      *options = avifile::CompressOptions{};
    else
      *options = avifile::optionsFor(kXvid, 10000);
    return true;
  }
};

// The writer's job dialogs with the compression dialog answered by the test.
class AnsweredDialogs : public WriterJobDialogs {
 public:
  explicit AnsweredDialogs(DialogAnswer& answer) : answer_(answer) {}
  bool chooseCompression(DialogOwner, avifile::CompressOptions* options) override {
    return answer_.choose(options);
  }

 private:
  DialogAnswer& answer_;
};

// Runs the engine's Rip with the compression dialog answered by `answer`.
void rip(DialogAnswer& answer, SmjsJob& job) {
  setJobDialogs(std::make_unique<AnsweredDialogs>(answer));
  AviFileEngine().Rip(job);
  setJobDialogs(nullptr);
}

// Frames of a video file decoded to BGRA, by the number drawn in each.
std::vector<int> decodedFrameNumbers(const std::filesystem::path& file) {
  std::string raw;
  test::runCommand("ffmpeg -v error -i " + test::shellQuote(file.string()) +
                       " -map 0:v -f rawvideo -pix_fmt bgra -",
                   &raw);
  const size_t frameBytes = size_t(kWidth) * kHeight * 4;
  std::vector<int> numbers;
  for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes)
    numbers.push_back(test::frameNumberAt(reinterpret_cast<const unsigned char*>(raw.data() + at),
                                          kWidth, kHeight, kWidth * 4));
  return numbers;
}

// The first decoded frame as BGRA bytes.
std::string firstFrame(const std::filesystem::path& file) {
  std::string raw;
  test::runCommand("ffmpeg -v error -i " + test::shellQuote(file.string()) +
                       " -frames:v 1 -f rawvideo -pix_fmt bgra -",
                   &raw);
  return raw;
}

// Decoded audio samples (per channel) of a file; 0 without audio.
size_t decodedAudioSamples(const std::filesystem::path& file, int channels) {
  std::string raw;
  test::runCommand("ffmpeg -v error -i " + test::shellQuote(file.string()) +
                       " -map 0:a? -f s16le -acodec pcm_s16le -",
                   &raw);
  return raw.size() / (2 * size_t(channels));
}

std::string streamTypes(const std::filesystem::path& file) {
  std::string out;
  test::runCommand("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 " +
                       test::shellQuote(file.string()),
                   &out);
  return out;
}

class AviFileEngineTest : public ::testing::Test {
 protected:
  // A numbered clip of 11 frames a second: one second of range is 11 samples, so the range
  // 1 s to 2 s holds the 12 frames 11 to 22.
  std::filesystem::path clip(double seconds = 3.0, int fps = 11, bool audio = true) {
    const auto file = dir / ("source-" + std::to_string(fps) + ".avi");
    test::ClipSpec spec = clipSpec(seconds, fps);
    spec.audio = audio;
    EXPECT_TRUE(test::makeClip(file, spec));
    return file;
  }

  SmjsJob job(const std::filesystem::path& source, int begin, int end) {
    SmjsJob j;
    j.FilePath = source.string();
    j.OutFilePath = (dir / "out.avi").string();
    j.FlagFilePath = (dir / "flag.txt").string();
    j.PosBegin = begin;
    j.PosEnd = end;
    j.Freq = 100;
    return j;
  }

  TempDir dir{"kvn-avifile-engine"};
  DialogAnswer answer;
};

TEST(FrameThinning, FreshFramesFollowTheFrequency) {
  struct Case {
    int Freq;
    std::vector<bool> fresh;  // for the counter's first 12 steps
  };
  const bool T = true, F = false;
  const Case cases[] = {
      {100, {T, T, T, T, T, T, T, T, T, T, T, T}},
      {150, {T, T, T, T, T, T, T, T, T, T, T, T}},
      {75, {T, T, T, F, T, T, T, F, T, T, T, F}},
      {60, {T, F, T, F, T, F, T, F, T, F, T, F}},  // as 50: period 2
      {50, {T, F, T, F, T, F, T, F, T, F, T, F}},
      {25, {F, F, F, T, F, F, F, T, F, F, F, T}},
      {1, {F, F, F, F, F, F, F, F, F, F, F, F}},
      {0, {F, F, F, F, F, F, F, F, F, F, F, F}},
      {-5, {F, F, F, F, F, F, F, F, F, F, F, F}},
  };
  for (const Case& c : cases) {
    int counter = 0;
    std::vector<bool> got;
    for (int i = 0; i < 12; ++i) {
      ++counter;
      got.push_back(takeFrameFresh(c.Freq, counter));
    }
    EXPECT_EQ(got, c.fresh) << "Freq " << c.Freq;
  }
}

TEST_F(AviFileEngineTest, CopyThinsFramesAndCopiesTheAudio) {
  const auto source = clip();
  struct Case {
    int Freq;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {100, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
      {75, {11, 12, 13, 13, 15, 16, 17, 17, 19, 20, 21, 21}},
      {60, {11, 11, 13, 13, 15, 15, 17, 17, 19, 19, 21, 21}},
      // Before the first fresh frame the stream's first frame is repeated.
      {25, {0, 0, 0, 14, 14, 14, 14, 18, 18, 18, 18, 22}},
  };
  for (const Case& c : cases) {
    SmjsJob j = job(source, 1, 2);
    j.Freq = c.Freq;
    rip(answer, j);
    EXPECT_EQ(j.ID, 7);
    EXPECT_EQ(decodedFrameNumbers(j.OutFilePath), c.frames) << "Freq " << c.Freq;
    // One second of 44.1 kHz audio, copied unchanged.
    EXPECT_EQ(decodedAudioSamples(j.OutFilePath, 2), 44100u) << "Freq " << c.Freq;
  }
}

TEST_F(AviFileEngineTest, RangeOfOneSampleAndRangePastTheEnd) {
  const auto source = clip(2.0);
  SmjsJob one = job(source, 1, 1);
  rip(answer, one);
  EXPECT_EQ(one.ID, 7);
  EXPECT_EQ(decodedFrameNumbers(one.OutFilePath), std::vector<int>{11});

  // The range is held inside the stream: frames 11 to 21, the last one.
  SmjsJob past = job(source, 1, 9);
  rip(answer, past);
  EXPECT_EQ(past.ID, 7);
  const auto frames = decodedFrameNumbers(past.OutFilePath);
  ASSERT_EQ(frames.size(), 11u);
  EXPECT_EQ(frames.front(), 11);
  EXPECT_EQ(frames.back(), 21);

  // An end before the begin copies nothing and still ends normally.
  SmjsJob reversed = job(source, 1, 0);
  rip(answer, reversed);
  EXPECT_EQ(reversed.ID, 7);
  EXPECT_TRUE(decodedFrameNumbers(reversed.OutFilePath).empty());
}

// A window of the caller's that shows the captions it is given.
struct CaptionWindow {
  explicit CaptionWindow(const std::string& caption)
      : registration(
            "ThunderRT6FormDC", caption, [](uint32_t, uintptr_t, intptr_t) { return intptr_t(0); },
            [this](const std::string& c) {
              captions.push_back(c);
              registration.setCaption(c);
              if (onCaption)
                onCaption(c);
            }) {}
  windows::WindowRegistration registration;
  std::vector<std::string> captions;
  std::function<void(const std::string&)> onCaption;
};

TEST_F(AviFileEngineTest, CaptionShowsProgressOfFramesThenAudioChunks) {
  // 6 s at 2 frames a second: 13 frames, then 264600 audio samples in two chunks of 98000.
  const auto source = clip(6.5, 2);
  CaptionWindow progress("0 % copied");
  CaptionWindow other("Something else");
  SmjsJob j = job(source, 0, 6);
  rip(answer, j);
  EXPECT_EQ(j.ID, 7);
  const std::vector<std::string> expected = {
      "8 % copied",  "16 % copied",  "25 % copied", "33 % copied", "41 % copied",
      "50 % copied", "58 % copied",  "66 % copied", "75 % copied", "83 % copied",
      "91 % copied", "100 % copied", "50 % copied", "100 % copied"};
  EXPECT_EQ(progress.captions, expected);
  EXPECT_TRUE(other.captions.empty());
  EXPECT_EQ(decodedAudioSamples(j.OutFilePath, 2), 264600u);
}

TEST_F(AviFileEngineTest, OneSampleRangeShowsFiftyPercent) {
  const auto source = clip(2.0);
  CaptionWindow progress("0 % copied");
  SmjsJob j = job(source, 1, 1);
  rip(answer, j);
  EXPECT_EQ(progress.captions, (std::vector<std::string>{"50 % copied", "100 % copied"}));
}

TEST_F(AviFileEngineTest, FlagFileStopsTheCopyAndLeavesAPlayableFile) {
  const auto source = clip();
  CaptionWindow progress("0 % copied");
  SmjsJob j = job(source, 0, 2);  // 23 frames
  progress.onCaption = [&](const std::string& caption) {
    if (caption == "50 % copied")
      test::writeFile(j.FlagFilePath, "1");
  };
  rip(answer, j);
  EXPECT_EQ(j.ID, 7);
  EXPECT_EQ(progress.captions.back(), "50 % copied");
  // The frames written before the flag appeared (0 to 11), no audio.
  const auto frames = decodedFrameNumbers(j.OutFilePath);
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames.back(), 11);
  EXPECT_EQ(streamTypes(j.OutFilePath), "video\n");
}

TEST_F(AviFileEngineTest, FlagFileBeforeTheStartEndsAtOnce) {
  const auto source = clip(2.0);
  SmjsJob j = job(source, 0, 1);
  test::writeFile(j.FlagFilePath, "");
  rip(answer, j);
  EXPECT_EQ(j.ID, 7);
  EXPECT_EQ(answer.shown, 0);
  EXPECT_FALSE(std::filesystem::exists(j.OutFilePath));
}

TEST_F(AviFileEngineTest, CompressionDialogCancelAndUncompressedChoice) {
  const auto source = clip(2.0);
  answer.cancel = true;
  SmjsJob cancelled = job(source, 0, 1);
  rip(answer, cancelled);
  EXPECT_EQ(cancelled.ID, 7);
  EXPECT_EQ(answer.shown, 1);

  // "Full Frames" is refused with a message and the dialog comes back.
  DialogAnswer again;
  again.unchosenFirst = 1;
  win32ui::automation::AnswerMessageBox(win32ui::IDOK);
  SmjsJob j = job(source, 0, 1);
  rip(again, j);
  EXPECT_EQ(again.shown, 2);
  const auto boxes = win32ui::automation::MessageBoxesShown();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Video fragment must be compressed, please choose codec!");
  EXPECT_EQ(boxes.back().caption, "Korvane");
  EXPECT_EQ(boxes.back().type & 0xF0, win32ui::MB_ICONINFORMATION);
  EXPECT_EQ(decodedFrameNumbers(j.OutFilePath).size(), 12u);
}

TEST_F(AviFileEngineTest, DumpLeavesTheLastFrameOfTheRangeAsBitmap) {
  const auto source = clip();
  SmjsJob j = job(source, 1, 2);
  j.action = 2;
  j.OutFilePath = (dir / "frame.bmp").string();
  test::writeFile(j.OutFilePath, std::string(500000, 'x'));  // a longer file is cut
  rip(answer, j);
  EXPECT_EQ(j.ID, 7);
  EXPECT_EQ(answer.shown, 0);
  const std::string bmp = test::readFile(j.OutFilePath);
  const size_t pixels = size_t(kWidth) * 3 * kHeight;
  ASSERT_EQ(bmp.size(), 54 + pixels);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
           uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 3])) << 24;
  };
  EXPECT_EQ(u32(2), 54 + pixels);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(decodedFrameNumbers(j.OutFilePath), std::vector<int>{22});
}

TEST_F(AviFileEngineTest, LogoIsDrawnAtItsPositionIntoFreshFrames) {
  const auto source = clip(2.0);
  QImage logo(40, 30, QImage::Format_RGB888);
  logo.fill(QColor(255, 0, 0));
  const auto logoFile = dir / "logo.bmp";
  ASSERT_TRUE(logo.save(QString::fromStdString(logoFile.string()), "BMP"));
  SmjsJob j = job(source, 1, 1);
  j.action = 3;
  j.InsertBitmapPath = logoFile.string();
  j.percentX = 500;   // x = (160 - 40) / 2 = 60
  j.percentY = 1000;  // y = 120 - 30 = 90: the bottom edge
  rip(answer, j);
  EXPECT_EQ(j.ID, 7);
  const std::string frame = firstFrame(j.OutFilePath);
  ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
  auto bgra = [&](int x, int y) {
    return reinterpret_cast<const uint8_t*>(&frame[(y * kWidth + x) * 4]);
  };
  auto reddish = [&](int x, int y) {
    const uint8_t* p = bgra(x, y);
    return p[2] > 180 && p[1] < 80 && p[0] < 80;
  };
  EXPECT_TRUE(reddish(80, 105));
  EXPECT_TRUE(reddish(64, 93));
  EXPECT_TRUE(reddish(96, 117));
  EXPECT_FALSE(reddish(50, 105));
  EXPECT_FALSE(reddish(80, 80));
  EXPECT_EQ(test::frameNumberAt(bgra(0, 0), kWidth, kHeight, kWidth * 4), 11);

  // A logo that cannot be read leaves the frames as they are.
  SmjsJob plain = job(source, 1, 1);
  plain.action = 3;
  plain.InsertBitmapPath = (dir / "missing.bmp").string();
  rip(answer, plain);
  EXPECT_EQ(plain.ID, 7);
  EXPECT_EQ(decodedFrameNumbers(plain.OutFilePath), std::vector<int>{11});
}

TEST_F(AviFileEngineTest, FailuresEndTheJobWithTheStatusUnchanged) {
  const auto source = clip(2.0);
  const auto noAudio = dir / "silent.avi";
  {
    test::ClipSpec spec = clipSpec(1.0, 11);
    spec.audio = false;
    ASSERT_TRUE(test::makeClip(noAudio, spec));
  }
  const auto text = dir / "notes.avi";
  test::writeFile(text, "not a media file at all");
  const auto audioOnly = dir / "sound.wav";
  {
    test::ClipSpec spec;
    spec.seconds = 1.0;
    spec.video = false;
    ASSERT_TRUE(test::makeClip(audioOnly, spec));
  }
  struct Case {
    std::string name;
    std::string source;
    std::string output;
  };
  const Case cases[] = {
      {"missing source", (dir / "none.avi").string(), (dir / "a.avi").string()},
      {"not a media file", text.string(), (dir / "b.avi").string()},
      {"no video stream", audioOnly.string(), (dir / "c.avi").string()},
      {"output folder missing", source.string(), (dir / "no" / "d.avi").string()},
      {"output is the source", source.string(), source.string()},
      {"output is the source by another name", source.string(), (dir / "link.avi").string()},
  };
  std::filesystem::create_hard_link(source, dir / "link.avi");
  const std::string sourceBytes = test::readFile(source);
  for (const Case& c : cases) {
    SmjsJob j = job(c.source, 0, 1);
    j.OutFilePath = c.output;
    j.ID = 3;
    rip(answer, j);
    EXPECT_EQ(j.ID, 3) << c.name;
  }
  EXPECT_EQ(answer.shown, 0);
  EXPECT_TRUE(test::readFile(source) == sourceBytes) << "the source is never written over";

  // Without audio the video is written and the job ends with the status unchanged.
  SmjsJob silent = job(noAudio, 0, 1);
  silent.ID = 3;
  rip(answer, silent);
  EXPECT_EQ(silent.ID, 3);
  EXPECT_EQ(decodedFrameNumbers(silent.OutFilePath).size(), 11u);
}

TEST_F(AviFileEngineTest, CompressedAudioIsCopiedUnchanged) {
  for (const std::string codec : {"adpcm_ms", "libmp3lame"}) {
    const auto source = dir / (codec + ".avi");
    test::ClipSpec spec = clipSpec(3.0, 11);
    spec.audioCodec = codec;
    ASSERT_TRUE(test::makeClip(source, spec));
    SmjsJob j = job(source, 1, 2);
    rip(answer, j);
    EXPECT_EQ(j.ID, 7) << codec;
    std::string probe;
    test::runCommand(
        "ffprobe -v error -select_streams a -show_entries stream=codec_name -of "
        "csv=p=0 " +
            test::shellQuote(j.OutFilePath),
        &probe);
    EXPECT_EQ(probe, (codec == "libmp3lame" ? "mp3" : codec) + "\n");
    // About one second of the source's sound (whole blocks or frames of it).
    const double seconds = double(decodedAudioSamples(j.OutFilePath, 2)) / 44100.0;
    EXPECT_NEAR(seconds, 1.0, 0.1) << codec;
    // The stream header tells that length, and the chunks follow each other in time.
    const auto headers = media::test::aviStreamHeaders(j.OutFilePath);
    ASSERT_EQ(headers.size(), 2u) << codec;
    // Its length counts blocks (ADPCM) or chunks (MP3 frames), at rate / scale a second.
    const double headerSeconds = double(headers[1].length) * headers[1].scale / headers[1].rate;
    EXPECT_NEAR(headerSeconds, seconds, 0.05)
        << codec << ": length " << headers[1].length << ", scale " << headers[1].scale << ", rate "
        << headers[1].rate << ", sample size " << headers[1].sampleSize;
    std::string times;
    test::runCommand("ffprobe -v error -select_streams a -show_entries packet=pts -of csv=p=0 " +
                         test::shellQuote(j.OutFilePath),
                     &times);
    std::vector<long> pts;
    std::istringstream lines(times);
    for (std::string line; std::getline(lines, line);)
      pts.push_back(line.empty() || line == "N/A" ? -1 : std::stol(line));
    ASSERT_FALSE(pts.empty()) << codec;
    EXPECT_TRUE(std::adjacent_find(pts.begin(), pts.end(), std::greater_equal<long>()) == pts.end())
        << codec << ": " << times;
  }
}

TEST_F(AviFileEngineTest, RealCompressionDialogAnsweredByTheUser) {
  const auto source = clip(2.0);
  int shown = 0;
  win32ui::automation::SetModalHook([&](win32ui::HWND dialog) {
    ++shown;
    win32ui::automation::ChooseRow(dialog, avifile::save_options_ids::kCompressor, 1);
    win32ui::automation::Click(dialog, win32ui::IDOK);
  });
  SmjsJob j = job(source, 1, 1);
  installWriterJobDialogs();
  AviFileEngine().Rip(j);
  setJobDialogs(nullptr);
  win32ui::automation::SetModalHook({});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(j.ID, 7);
  EXPECT_EQ(decodedFrameNumbers(j.OutFilePath), std::vector<int>{11});
}

}  // namespace
}  // namespace kvn::writer
