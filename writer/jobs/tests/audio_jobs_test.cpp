// The audio jobs: a fragment's audio as WAV (the source's samples unchanged) and as MP3, the
// join of all fragments' audio in list order, and the WAV writer's registry values.
#include <gtest/gtest.h>

#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/registry/registry.h"
#include "platform/system/text.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/step_state.h"
#include "writer/jobs/tests/job_test_support.h"
#include "writer/jobs/timeline_steps.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {
namespace {

using media::test::decodeSamples;
using media::test::probe;
using media::test::valueOf;
using test::installScriptedDialogs;
using test::makeJob;
using test::messageBoxes;
using test::runDxRip;

constexpr const char* kWavWriterKey =
    "CLSID\\{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}\\InprocServer32";

// Answers: the output name, WAV or MP3, and the codec row with its format row.
void answerAudioSteps(test::ScriptedJobDialogs& dialogs, const std::filesystem::path& folder,
                      bool mp3) {
  dialogs.steps = [=](SmjsAction action, StepState& state) {
    state.extract_to_mp3 = state.join_to_mp3 = mp3 ? 1 : 0;
    if (mp3) {
      state.audio_codec_row =
          media::test::compressorRow(media::ids::kAudioCompressorCategory, "MP3");
      state.audio_format_row = test::audioFormatRow(state.audio_codec_row, 44100, 2);
    } else {
      state.audio_codec_row = 0;
      state.audio_format_row = -1;
    }
    test::acceptWithName(action, state, folder.string(), "out");
    return true;
  };
}

std::vector<int16_t> samplesOf(const std::vector<int16_t>& all, double begin, double end,
                               int rate = 44100, int channels = 2) {
  const auto from = static_cast<size_t>(begin * rate) * channels;
  const auto to = static_cast<size_t>(end * rate) * channels;
  return {all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(to)};
}

TEST(AudioJobs, ExtractToWavKeepsTheSourceSamplesAndWritesTheWavWriterValues) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 4.0, .width = 160, .height = 120}));
  registry::Key classes(registry::Root::ClassesRoot), key;
  ASSERT_EQ(classes.create(kWavWriterKey, key), 0);

  auto& dialogs = installScriptedDialogs();
  answerAudioSteps(dialogs, dir.path(), false);
  runDxRip(makeJob(2, clip.string(), 1, 3));

  EXPECT_TRUE(messageBoxes().empty());
  const auto output = dir / "out.wav";
  ASSERT_TRUE(std::filesystem::exists(output));
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_EQ(dialogs.progressShown[0].step_title, "Korvane Wizard - Media Processing");
  EXPECT_EQ(dialogs.progressShown[0].destination, (dir / "out").string() + ".wav");
  EXPECT_EQ(valueOf(probe(output, "a:0", "stream=codec_name,sample_rate,channels"), "codec_name"),
            "pcm_s16le");
  EXPECT_EQ(decodeSamples(output), samplesOf(decodeSamples(clip), 1, 3));

  std::uint32_t samples = 0;
  std::vector<std::uint8_t> wave;
  ASSERT_EQ(key.getDword("NSAMP", samples), 0);
  ASSERT_EQ(key.getBinary("WFEX", wave), 0);
  EXPECT_EQ(samples, 88200u);
  EXPECT_EQ(wave, media::WaveFormatEx::pcm16(2, 44100).bytes());
}

TEST(AudioJobs, ExtractToMp3ReplacesAnEarlierMp3OfTheName) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.wav";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 3.0, .video = false}));
  kvn::test::writeFile(dir / "out.mp3", "an old file");
  auto& dialogs = installScriptedDialogs();
  answerAudioSteps(dialogs, dir.path(), true);
  runDxRip(makeJob(2, clip.string(), 0, 2));

  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
  const auto output = dir / "out.mp3";
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_EQ(dialogs.progressShown[0].destination, (dir / "out").string() + ".mp3");
  test::expectMp3Lasting(output, 2.0);
}

TEST(AudioJobs, JoinLaysTheFragmentsWithAudioBackToBackInListOrder) {
  kvn::test::TempDir dir;
  const auto first = dir / "first.wav";
  const auto silentVideo = dir / "silent.avi";
  const auto third = dir / "third.avi";
  ASSERT_TRUE(kvn::test::makeClip(first, {.seconds = 3.0, .video = false}));
  ASSERT_TRUE(kvn::test::makeClip(silentVideo,
                                  {.seconds = 2.0, .width = 160, .height = 120, .audio = false}));
  ASSERT_TRUE(kvn::test::makeClip(third, {.seconds = 4.0, .width = 160, .height = 120}));
  fragmentList().push(system::utf8ToUtf16(first.string()), 1, 2);
  fragmentList().push(system::utf8ToUtf16(silentVideo.string()), 0, 2);
  fragmentList().push(system::utf8ToUtf16(third.string()), 2, 4);
  registry::Key key;
  ASSERT_EQ(registry::Key(registry::Root::ClassesRoot).create(kWavWriterKey, key), 0);

  auto& dialogs = installScriptedDialogs();
  answerAudioSteps(dialogs, dir.path(), false);
  runDxRip(makeJob(5));

  EXPECT_TRUE(messageBoxes().empty());
  ASSERT_EQ(dialogs.progressShown.size(), 1u);
  EXPECT_DOUBLE_EQ(dialogs.progressShown[0].job_end, 3.0);
  auto expected = samplesOf(decodeSamples(first), 1, 2);
  const auto tail = samplesOf(decodeSamples(third), 2, 4);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(decodeSamples(dir / "out.wav"), expected);
  std::uint32_t samples = 0;
  ASSERT_EQ(key.getDword("NSAMP", samples), 0);
  EXPECT_EQ(samples, 3u * 44100);
}

TEST(AudioJobs, AnOutputFolderThatIsGoneIsReportedBeforeAnythingIsWritten) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.wav";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 3.0, .video = false}));
  auto& dialogs = installScriptedDialogs();
  answerAudioSteps(dialogs, dir.path() / "gone", true);  // removed after the user chose it
  runDxRip(makeJob(2, clip.string(), 0, 3));
  EXPECT_TRUE(dialogs.progressShown.empty());
  EXPECT_EQ(messageBoxes(),
            std::vector<std::string>{"Korvane|" + media::errorText(media::kPathNotFound)});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "only the source";
}

TEST(AudioJobs, SampleCountsOfTheWavWriter) {
  EXPECT_EQ(sampleCountFor(0, 10, 44100), 441000u);
  EXPECT_EQ(sampleCountFor(0, 7, 48000), 336000u);
  EXPECT_EQ(sampleCountFor(1.5, 1.0, 48000), 0u);
  // On a machine without the filter's class key nothing is created.
  ASSERT_EQ(registry::deleteTree(registry::Root::ClassesRoot,
                                 "CLSID\\{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}"),
            0);
  writeWavWriterValues({1, 2, 3}, 5);
  registry::Key key;
  EXPECT_NE(registry::Key(registry::Root::ClassesRoot).open(kWavWriterKey, key), 0);
}

}  // namespace
}  // namespace kvn::writer
