// Whole editing jobs with the real writer: the wizard in this process marks a fragment and
// starts the job, the strandmill program shows its own dialogs, which a UI script answers as a
// user would (name, codecs, then "Done" once the file is written); the file is then decoded.
#include <filesystem>
#include <string>

#include "player/wizard/tests/writer_job_fixture.h"
#include "player/wizard/tests/writer_log.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

namespace fs = std::filesystem;
using kvn::test::runCommand;
using kvn::test::shellQuote;

constexpr int kWidth = test::kClipWidth;
constexpr int kHeight = test::kClipHeight;
// Radio buttons of the writer's first step.
constexpr int kWithAudio = 217;  // video: "Extract video with audio"
constexpr int kSlowMode = 213;   // video: re-encode, so the cut starts on the marked frame
constexpr int kWavFormat = 217;  // audio: "WAV (Waveform Audio File)"

// One line of a UI script.
std::string line(std::initializer_list<std::string> fields) {
  std::string text;
  for (const std::string& field : fields) {
    text += (text.empty() ? "" : "\t") + field;
  }
  return text + "\n";
}

// The answers of a user who names the output, browses for its folder, picks the options (radio
// button ids), takes the first codec of each picker and presses "Done" once the file is written.
// Visits of dialogs that share a title are kept apart by a comment line.
std::string scriptedJob(const std::string& stepName, std::initializer_list<int> options,
                        int pickers, const std::string& outputName, const std::string& folder) {
  const std::string firstStep = "Korvane Wizard - " + stepName + " (Step 1 of 2)";
  std::string script = line({"dialog", firstStep, "text", "209", outputName}) +
                       line({"dialog", firstStep, "click", "216"}) + line({"folder", folder});
  for (int option : options) {
    script += line({"dialog", firstStep, "click", std::to_string(option)});
  }
  script += line({"dialog", firstStep, "click", "1"});
  for (int step = 2; step <= pickers + 1; ++step) {
    const std::string picker = "Korvane Wizard - " + stepName + " (Step " + std::to_string(step) +
                               " of " + std::to_string(pickers + 1) + ")";
    script += "# codec picker\n" + line({"dialog", picker, "row", "201", "0"}) +
              line({"dialog", picker, "click", "1"});
  }
  script += "# progress\n" +
            line({"dialog", "Korvane Wizard - Media Processing", "wait", "1", "Done"}) +
            line({"dialog", "Korvane Wizard - Media Processing", "click", "1"}) +
            line({"message-box", "ok"});
  return script;
}

// ffprobe's value of `entry` for one stream of a file ("" when it cannot be read).
std::string probe(const fs::path& file, const std::string& stream, const std::string& entry) {
  std::string out;
  if (runCommand("ffprobe -v error -count_frames -select_streams " + stream +
                     " -show_entries stream=" + entry + " -of default=nw=1:nk=1 " +
                     shellQuote(file.string()),
                 &out) != 0) {
    return "";
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
    out.pop_back();
  }
  return out;
}

// The source frame number drawn on frame `frame` of a written video (-1 when it cannot be read).
int sourceFrameAt(const fs::path& video, int frame, const fs::path& raw) {
  if (runCommand("ffmpeg -nostdin -loglevel error -y -i " + shellQuote(video.string()) + " -vf " +
                 shellQuote("select=eq(n\\," + std::to_string(frame) + ")") +
                 " -frames:v 1 -f rawvideo -pix_fmt bgr0 -s " + std::to_string(kWidth) + "x" +
                 std::to_string(kHeight) + " " + shellQuote(raw.string())) != 0) {
    return -1;
  }
  const std::string pixels = kvn::test::readFile(raw);
  if (pixels.size() != static_cast<size_t>(kWidth * kHeight * 4)) {
    return -1;
  }
  return kvn::test::frameNumberAt(reinterpret_cast<const unsigned char*>(pixels.data()), kWidth,
                                  kHeight, kWidth * 4);
}

class ScriptedJobTest : public test::WriterJobFixture {
 protected:
  void SetUp() override {
    WriterJobFixture::SetUp();
    fs::create_directories(out);
  }

  // Marks [begin, end) and presses the job's button; answers once the writer has returned.
  void runJob(forms::Control& button, double begin, double end) {
    road = std::make_unique<EditingRoad>(window, object);
    window.paused = false;
    window.position = begin;
    road->marking().Command1_Click();
    window.position = end;
    road->marking().Command2_Click();
    window.log.clear();
    press(button);
    road->Timer1_Timer();
  }

  void expectWriterEndedAndPlayerBack() {
    const long pid = road->dispatcher().writer_pid();
    ASSERT_GT(pid, 0) << (window.warnings.empty() ? "" : window.warnings[0]);
    EXPECT_TRUE(test::processGone(pid));
    EXPECT_TRUE(window.playerBack()) << "windows shown, tray and restore allowed";
    EXPECT_TRUE(form().Visible());
    EXPECT_TRUE(window.warnings.empty()) << window.warnings[0];
  }

  fs::path out = dir / "out";
};

TEST_F(ScriptedJobTest, VideoFragmentWritesTheMarkedSecondAsAnAviOtherPlayersRead) {
  useScript(
      scriptedJob("Extract Video Fragment", {kWithAudio, kSlowMode}, 2, "second", out.string()));
  runJob(form().Command1, 1, 2);  // "Video fragment"
  expectWriterEndedAndPlayerBack();

  const fs::path output = out / "second.avi";
  ASSERT_TRUE(fs::exists(output)) << "the named file in the chosen folder";
  EXPECT_EQ(probe(output, "v:0", "nb_read_frames"), "25");
  // The first and the last written frames carry the source's numbers 25 and 49.
  EXPECT_EQ(sourceFrameAt(output, 0, dir / "first.rgb"), 25) << "the cut starts at 1 s";
  EXPECT_EQ(sourceFrameAt(output, 24, dir / "last.rgb"), 49) << "the cut ends before 2 s";
  EXPECT_FALSE(probe(output, "a:0", "codec_name").empty()) << "the sound is kept";
}

TEST_F(ScriptedJobTest, AudioFragmentWritesTheMarkedSecondAsAWav) {
  useScript(scriptedJob("Extract Audio Fragment", {kWavFormat}, 1, "sound", out.string()));
  runJob(form().Command2, 1, 2);  // "Audio fragment"
  expectWriterEndedAndPlayerBack();

  const fs::path output = out / "sound.wav";
  ASSERT_TRUE(fs::exists(output)) << "the named file in the chosen folder";
  std::string samples;
  ASSERT_EQ(runCommand("ffmpeg -nostdin -loglevel error -i " + shellQuote(output.string()) +
                           " -f s16le -ac 1 -ar 44100 - | wc -c",
                       &samples),
            0);
  // One second at 44.1 kHz, mono 16-bit after decoding: 88200 bytes, give or take a frame.
  EXPECT_NEAR(std::stol(samples), 88200, 2 * 1152 * 2);
}

}  // namespace
}  // namespace kvn::player
