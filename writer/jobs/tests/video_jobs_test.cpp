// The video timeline jobs: a fragment into AVI in slow and fast mode, the join of fragments, the
// mix of video with audio, the logo over the video and the container probe. Outputs are checked
// by decoding them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/system/files.h"
#include "platform/system/text.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/logo_track.h"
#include "writer/jobs/step_state.h"
#include "writer/jobs/tests/job_test_support.h"
#include "writer/jobs/video_jobs.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {
namespace {

using media::test::decodePictures;
using media::test::decodeSamples;
using media::test::probe;
using media::test::valueOf;
using test::installScriptedDialogs;
using test::makeJob;
using test::messageBoxes;
using test::runDxRip;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Answers: the output name, slow or fast mode, MPEG-4 video and MP3 audio.
void answerVideoSteps(test::ScriptedJobDialogs& dialogs, const std::filesystem::path& folder,
                      bool fast = false) {
  dialogs.steps = [=](SmjsAction action, StepState& state) {
    state.fast_mode = fast ? 1 : 0;
    state.video_codec_row =
        media::test::compressorRow(media::ids::kVideoCompressorCategory, "MPEG-4 Video");
    state.video_codec_caps[static_cast<size_t>(state.video_codec_row)] = 3;
    state.audio_codec_row = media::test::compressorRow(media::ids::kAudioCompressorCategory, "MP3");
    state.audio_format_row = test::audioFormatRow(state.audio_codec_row, 44100, 2);
    test::acceptWithName(action, state, folder.string(), "out");
    return true;
  };
}

std::vector<int> frameNumbers(const std::filesystem::path& file, int width = kWidth,
                              int height = kHeight) {
  std::vector<int> numbers;
  for (const auto& picture : decodePictures(file, width, height))
    numbers.push_back(kvn::test::frameNumberAt(picture.data(), width, height, width * 4));
  return numbers;
}

std::vector<int> range(int from, int to) {
  std::vector<int> numbers;
  for (int i = from; i < to; ++i)
    numbers.push_back(i);
  return numbers;
}

// The stereo 44.1 kHz samples of [begin, end) seconds.
std::vector<int16_t> samplesBetween(const std::vector<int16_t>& all, double begin, double end) {
  const auto from = std::min(all.size(), static_cast<size_t>(std::llround(begin * 44100)) * 2);
  const auto to = std::min(all.size(), static_cast<size_t>(std::llround(end * 44100)) * 2);
  return {all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(to)};
}

double startOf(const std::filesystem::path& file, const std::string& stream) {
  return std::stod(valueOf(probe(file, stream, "stream=start_time"), "start_time"));
}

TEST(VideoJobs, SlowExtractionWritesTheFramesOfTheSpanWithSoundStartingTogether) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 5.0, .width = kWidth, .height = kHeight}));
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  runDxRip(makeJob(3, clip.string(), 2, 4));

  EXPECT_TRUE(messageBoxes().empty());
  const auto output = dir / "out.avi";
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_EQ(dialogs.progressShown[0].step_title, "Korvane Wizard - Media Processing");
  EXPECT_EQ(dialogs.progressShown[0].position_base, 0);
  EXPECT_FALSE(dialogs.progressShown[0].auto_close);
  EXPECT_EQ(valueOf(probe(output, "v:0", "stream=codec_name"), "codec_name"), "mpeg4");
  EXPECT_EQ(valueOf(probe(output, "a:0", "stream=codec_name"), "codec_name"), "mp3");
  EXPECT_EQ(frameNumbers(output), range(50, 100));
  EXPECT_DOUBLE_EQ(startOf(output, "a:0"), startOf(output, "v:0"));
  const double seconds = static_cast<double>(decodeSamples(output).size()) / 2 / 44100;
  EXPECT_NEAR(seconds, 2.0, 2 * 1152.0 / 44100);
}

// The files in the temporary folder whose names start with `stem`.
std::vector<std::string> temporaryFilesNamed(const std::string& stem) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(system::temporaryFolder())) {
    if (entry.path().filename().string().rfind(stem, 0) == 0)
      names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(VideoJobs, FastExtractionWithSoundCopiesTheVideoInTwoPhases) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 4.0, .width = kWidth, .height = kHeight}));
  const auto elsewhere = std::filesystem::path(system::temporaryFolder()) / "kwavitmp.avi";
  kvn::test::writeFile(elsewhere, "another job's file");
  auto& dialogs = installScriptedDialogs();
  StepState offered;
  answerVideoSteps(dialogs, dir.path(), true);
  auto answer = dialogs.steps;
  dialogs.steps = [&](SmjsAction action, StepState& state) {
    offered = state;
    return answer(action, state);
  };
  runDxRip(makeJob(3, clip.string(), 1, 3));

  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_EQ(offered.fast_allowed, 1);  // an AVI source
  EXPECT_EQ(offered.fast_mode, 1);
  ASSERT_EQ(dialogs.progressShown.size(), 2u);
  EXPECT_EQ(dialogs.progressShown[0].step_title, "Korvane Wizard - Media Processing PHASE 1 of 2");
  EXPECT_TRUE(dialogs.progressShown[0].auto_close);
  EXPECT_EQ(dialogs.progressShown[0].position_base, 10'000'000);
  EXPECT_EQ(dialogs.progressShown[1].step_title, "Korvane Wizard - Media Processing PHASE 2 of 2");
  EXPECT_FALSE(dialogs.progressShown[1].auto_close);
  // Phase 1 wrote a file of the job's own, gone with the job; another's file of the name that
  // the phase once had stays untouched.
  EXPECT_EQ(kvn::test::readFile(elsewhere), "another job's file");
  EXPECT_EQ(temporaryFilesNamed("kwavitmp"), std::vector<std::string>{"kwavitmp.avi"});

  // The copy starts at the key frame at 1.0 s (a key frame every 25 frames) and ends at 3.0 s:
  // the source's own packets.
  const auto output = dir / "out.avi";
  const auto source = media::test::packetHashes(clip);
  ASSERT_GE(source.size(), 75u);
  EXPECT_EQ(media::test::packetHashes(output),
            std::vector<std::string>(source.begin() + 25, source.begin() + 75));
  EXPECT_EQ(frameNumbers(output), range(25, 75));
  EXPECT_DOUBLE_EQ(startOf(output, "a:0"), startOf(output, "v:0"));
}

// Fast extraction with sound copies the span that phase 1 really copied, whatever the source
// stores and wherever the end mark lies: the picture from the key frame at the begin mark (every
// frame is one in an uncompressed source) to the end mark or the source's end, and the sound of
// that same span under it.
TEST(VideoJobs, FastExtractionWithSoundTakesTheSpanPhaseOneCopied) {
  struct Case {
    std::string codec;
    int begin, end;
    int firstFrame, lastFrame;  // the frames expected, [first, last)
  };
  const Case cases[] = {
      {"mpeg4", 1, 3, 25, 75},
      {"mpeg4", 2, 6, 50, 100},  // key frames every 25 frames
      {"rawvideo", 1, 3, 25, 75},
      {"rawvideo", 3, 9, 75, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec + " " + std::to_string(c.begin) + " to " + std::to_string(c.end));
    kvn::test::TempDir dir;
    const auto clip = dir / "clip.avi";
    ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 4.0,
                                           .width = 64,
                                           .height = 48,
                                           .videoCodec = c.codec,
                                           .pixelFormat = c.codec == "rawvideo" ? "bgr24" : ""}));
    auto& dialogs = installScriptedDialogs();
    answerVideoSteps(dialogs, dir.path(), true);
    auto answer = dialogs.steps;
    dialogs.steps = [&](SmjsAction action, StepState& state) {
      answer(action, state);
      state.audio_codec_row = 0;  // the sound as PCM, to compare it sample by sample
      return true;
    };
    runDxRip(makeJob(3, clip.string(), c.begin, c.end));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front();
    ASSERT_EQ(dialogs.progressShown.size(), 2u);
    const auto output = dir / "out.avi";
    EXPECT_EQ(frameNumbers(output, 64, 48), range(c.firstFrame, c.lastFrame));
    const auto sound = decodeSamples(output);
    const auto expected =
        samplesBetween(decodeSamples(clip), c.firstFrame / 25.0, c.lastFrame / 25.0);
    ASSERT_NEAR(static_cast<double>(sound.size()), static_cast<double>(expected.size()), 2 * 441.0);
    const size_t compared = std::min(sound.size(), expected.size());
    EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + static_cast<ptrdiff_t>(compared),
                           expected.begin()))
        << "the sound of the copied span";
  }
}

TEST(VideoJobs, FastExtractionOfASilentSourceRunsInOnePhase) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(
      clip, {.seconds = 4.0, .width = kWidth, .height = kHeight, .audio = false}));
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path(), true);
  auto answer = dialogs.steps;
  dialogs.steps = [&](SmjsAction action, StepState& state) {
    EXPECT_EQ(state.include_audio, 0);
    state.include_audio = 1;  // audio wanted, but the source has none
    return answer(action, state);
  };
  runDxRip(makeJob(3, clip.string(), 2, 3));

  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_EQ(dialogs.progressShown[0].step_title, "Korvane Wizard - Media Processing");
  EXPECT_FALSE(dialogs.progressShown[0].auto_close);
  EXPECT_EQ(dialogs.progressShown[0].position_base, 20'000'000);
  EXPECT_EQ(frameNumbers(dir / "out.avi"), range(50, 75));
}

TEST(VideoJobs, FastModeIsOfferedForAviSourcesOnly) {
  kvn::test::TempDir dir;
  const std::pair<std::string, int> cases[] = {
      {"clip.avi", 3}, {"clip.wav", 11}, {"clip.mpg", 8}, {"clip.mp4", 0}};
  for (const auto& [name, code] : cases) {
    kvn::test::ClipSpec spec{.seconds = 1.0, .width = kWidth, .height = kHeight};
    if (name == "clip.wav")
      spec.video = false;
    if (name == "clip.mpg")
      spec.videoCodec = "mpeg1video", spec.audioCodec = "mp2";
    if (name == "clip.mp4")
      spec.audioCodec = "aac";
    ASSERT_TRUE(kvn::test::makeClip(dir / name, spec)) << name;
    EXPECT_EQ(probe_container(jobState(), (dir / name).string()), code) << name;
  }
  installScriptedDialogs();
  EXPECT_EQ(probe_container(jobState(), (dir / "missing.avi").string()), 0);
  EXPECT_EQ(messageBoxes().size(), 1u);
}

TEST(VideoJobs, JoinPlacesFragmentsInListOrderAndAnAudioOnlyEntryLeavesNoPicture) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  const auto sound = dir / "sound.wav";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 6.0, .width = kWidth, .height = kHeight}));
  ASSERT_TRUE(kvn::test::makeClip(sound, {.seconds = 2.0, .video = false}));
  const auto path = system::utf8ToUtf16(clip.string());
  fragmentList().push(path, 4, 5);
  fragmentList().push(path, 1, 2);
  fragmentList().push(system::utf8ToUtf16(sound.string()), 0, 1);
  fragmentList().push(path, 2, 3);
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  runDxRip(makeJob(4));

  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_DOUBLE_EQ(dialogs.progressShown[0].job_end, 4.0);
  const auto numbers = frameNumbers(dir / "out.avi");
  ASSERT_EQ(numbers.size(), 100u);
  auto expected = range(100, 125);
  for (int n : range(25, 50))
    expected.push_back(n);
  expected.insert(expected.end(), 25, 0);  // the audio-only entry's span is black (reads as 0)
  for (int n : range(50, 75))
    expected.push_back(n);
  EXPECT_EQ(numbers, expected);
  const auto pictures = decodePictures(dir / "out.avi", kWidth, kHeight);
  int brightest = 0;
  for (size_t i = 0; i < pictures[60].size(); i += 4)
    brightest = std::max<int>(brightest, pictures[60][i + 1]);
  EXPECT_LT(brightest, 40);
  const double seconds = static_cast<double>(decodeSamples(dir / "out.avi").size()) / 2 / 44100;
  EXPECT_NEAR(seconds, 4.0, 2 * 1152.0 / 44100);
}

TEST(VideoJobs, MixLaysEveryFragmentsSoundUnderTheFirstVideo) {
  kvn::test::TempDir dir;
  const auto music = dir / "music.wav";
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(music, {.seconds = 4.0, .video = false}));
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 4.0, .width = kWidth, .height = kHeight}));
  fragmentList().push(system::utf8ToUtf16(music.string()), 0, 3);
  fragmentList().push(system::utf8ToUtf16(clip.string()), 1, 3);
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  runDxRip(makeJob(6));

  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_DOUBLE_EQ(dialogs.progressShown[0].job_end, 3.0);  // the longest fragment
  const auto output = dir / "out.avi";
  const auto numbers = frameNumbers(output);
  ASSERT_GE(numbers.size(), 50u);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + 50), range(25, 75));
  const double seconds = static_cast<double>(decodeSamples(output).size()) / 2 / 44100;
  EXPECT_NEAR(seconds, 3.0, 2 * 1152.0 / 44100);
}

// Joins and mixes render at the job's whole-number rate as the extraction does: two fragments of
// a 29.97 fps source give 29 frames a second with the rate 29/1 in the stream header.
void expectWholeNumberRateOfATelevisionSource(int action, const std::string& frames) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.mp4";
  ASSERT_TRUE(kvn::test::makeClip(
      clip, {.seconds = 2.0, .width = 64, .height = 48, .fps = 29.97, .audioCodec = "aac"}));
  fragmentList().push(system::utf8ToUtf16(clip.string()), 0, 1);
  fragmentList().push(system::utf8ToUtf16(clip.string()), 1, 2);
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  runDxRip(makeJob(action));
  EXPECT_TRUE(messageBoxes().empty());
  const auto output = dir / "out.avi";
  EXPECT_EQ(media::test::decodeErrors(output), "");
  const auto headers = media::test::aviStreamHeaders(output);
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers[0].rate, 29u * headers[0].scale) << headers[0].rate << "/" << headers[0].scale;
  EXPECT_EQ(valueOf(probe(output, "v:0", "stream=nb_read_frames", true), "nb_read_frames"), frames);
}

TEST(VideoJobs, JoinWritesTheWholeNumberRateOfATelevisionSource) {
  expectWholeNumberRateOfATelevisionSource(4, "58");
}

TEST(VideoJobs, MixWritesTheWholeNumberRateOfATelevisionSource) {
  expectWholeNumberRateOfATelevisionSource(6, "29");
}

TEST(VideoJobs, MixWithoutVideoWritesAnMp3File) {
  kvn::test::TempDir dir;
  const auto a = dir / "a.wav";
  const auto b = dir / "b.wav";
  ASSERT_TRUE(kvn::test::makeClip(a, {.seconds = 2.0, .video = false}));
  ASSERT_TRUE(kvn::test::makeClip(b, {.seconds = 3.0, .video = false}));
  fragmentList().push(system::utf8ToUtf16(a.string()), 0, 2);
  fragmentList().push(system::utf8ToUtf16(b.string()), 0, 3);
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  auto answer = dialogs.steps;
  dialogs.steps = [&](SmjsAction action, StepState& state) {
    EXPECT_EQ(state.mix_with_video, 0);
    state.mix_to_mp3 = 1;
    return answer(action, state);
  };
  runDxRip(makeJob(6));

  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
  const auto output = dir / "out.mp3";
  test::expectMp3Lasting(output, 3.0);
}

TEST(VideoJobs, LogoLiesOverTheVideoAtItsPosition) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  const auto logo = dir / "logo.bmp";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 2.0, .width = kWidth, .height = kHeight}));
  ASSERT_EQ(kvn::test::runCommand("ffmpeg -nostdin -v error -f lavfi -i color=c=0xFF0000:s=40x20 "
                                  "-frames:v 1 -pix_fmt bgr24 " +
                                  kvn::test::shellQuote(logo.string())),
            0);
  auto& dialogs = installScriptedDialogs();
  answerVideoSteps(dialogs, dir.path());
  SmjsJob object = makeJob(3, clip.string(), 0, 1);
  object.InsertBitmapPath = logo.string();
  object.percentX = 1000;  // right edge
  object.percentY = 1000;  // bottom edge
  runDxRip(object);

  EXPECT_TRUE(messageBoxes().empty());
  const auto pictures = decodePictures(dir / "out.avi", kWidth, kHeight);
  ASSERT_EQ(pictures.size(), 25u);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = pictures[10].data() + (y * kWidth + x) * 4;  // BGRA
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  const auto inside = pixel(kWidth - 20, kHeight - 10);
  EXPECT_GT(inside[0], 200);
  EXPECT_LT(inside[1], 60);
  EXPECT_LT(inside[2], 60);
  const auto outside = pixel(kWidth - 60, kHeight - 10);  // left of the logo
  EXPECT_FALSE(outside[0] > 200 && outside[1] < 60 && outside[2] < 60);
}

TEST(VideoJobs, AMissingLogoIsLeftOutSilentlyAndAnUnreadableOneIsReported) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 1.0, .width = kWidth, .height = kHeight}));
  kvn::test::writeFile(dir / "logo.bmp", "");  // exists, but holds no picture
  const std::pair<std::string, size_t> cases[] = {{"missing.bmp", 0}, {"logo.bmp", 1}};
  for (const auto& [logo, boxes] : cases) {
    auto& dialogs = installScriptedDialogs();
    answerVideoSteps(dialogs, dir.path());
    SmjsJob object = makeJob(3, clip.string(), 0, 1);
    object.InsertBitmapPath = (dir / logo).string();
    runDxRip(object);
    ASSERT_EQ(messageBoxes().size(), boxes) << logo;
    if (boxes) {
      EXPECT_EQ(messageBoxes()[0].rfind("Korvane|", 0), 0u);
    }
    // The job goes on without the logo.
    EXPECT_EQ(frameNumbers(dir / "out.avi"), range(0, 25)) << logo;
    std::filesystem::remove(dir / "out.avi");
  }
}

// A logo that the detector takes but that no picture can be decoded from (its pixels cut off,
// or text under a picture's name) is reported when the job builds its timeline; the job then
// goes on without it, as with any logo that cannot be used.
TEST(VideoJobs, ALogoThatCannotBeDecodedIsReported) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 1.0, .width = kWidth, .height = kHeight}));
  const auto whole = dir / "whole.bmp";
  ASSERT_EQ(kvn::test::runCommand("ffmpeg -nostdin -v error -f lavfi -i color=c=red:s=40x20 "
                                  "-frames:v 1 -pix_fmt bgr24 " +
                                  kvn::test::shellQuote(whole.string())),
            0);
  const std::string bytes = kvn::test::readFile(whole);
  kvn::test::writeFile(dir / "cut.bmp", bytes.substr(0, 54 + 100));  // headers, a few pixels
  kvn::test::writeFile(dir / "text.bmp",
                       "This is no picture, only a note with a picture's name.\n");
  for (const std::string logo : {"cut.bmp", "text.bmp"}) {
    SCOPED_TRACE(logo);
    auto& dialogs = installScriptedDialogs();
    answerVideoSteps(dialogs, dir.path());
    const size_t before = messageBoxes().size();
    SmjsJob object = makeJob(3, clip.string(), 0, 1);
    object.InsertBitmapPath = (dir / logo).string();
    runDxRip(object);
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().rfind("Korvane|", 0), 0u) << boxes.back();
    EXPECT_EQ(frameNumbers(dir / "out.avi"), range(0, 25));
    std::filesystem::remove(dir / "out.avi");
  }
}

TEST(LogoTrack, PlacementOfTheLogoInTheFrame) {
  struct Case {
    int W, H, w, h, x, y;
    LogoPlacement expected;
  };
  const Case cases[] = {
      {640, 480, 100, 50, 1000, 0, {100, 50, 100, 50, 270, 215, 540, 0}},
      {641, 481, 100, 51, 500, 500, {100, 51, 100, 51, 270, 215, 270, 215}},
      {320, 240, 400, 100, 500, 500, {320, 240, 320, 240, 0, 0, 0, 0}},
      {320, 240, 20, 10, 0, 0, {20, 10, 20, 10, 150, 115, 0, 0}},
      {320, 240, 20, 10, 1000, 1000, {20, 10, 20, 10, 150, 115, 300, 230}},
  };
  for (const auto& c : cases) {
    const auto p = placeLogo(c.W, c.H, c.w, c.h, c.x, c.y);
    const auto& e = c.expected;
    EXPECT_EQ((std::array{p.Width, p.Height, p.SrcWidth, p.SrcHeight, p.SrcOffsetX, p.SrcOffsetY,
                          p.OffsetX, p.OffsetY}),
              (std::array{e.Width, e.Height, e.SrcWidth, e.SrcHeight, e.SrcOffsetX, e.SrcOffsetY,
                          e.OffsetX, e.OffsetY}))
        << c.W << "x" << c.H << " logo " << c.w << "x" << c.h;
  }
}

}  // namespace
}  // namespace kvn::writer
