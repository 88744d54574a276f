// The job runner's frame: dispatch by action code, the job state taken from the object, the
// scan of sources and its messages for missing streams or files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/text.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/source_scan.h"
#include "writer/jobs/step_state.h"
#include "writer/jobs/tests/job_test_support.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {
namespace {

using test::installScriptedDialogs;
using test::makeJob;
using test::messageBoxes;
using test::runDxRip;

// A clip and one fragment of it pushed, so every job has something to scan.
struct ClipFixture {
  kvn::test::TempDir dir;
  std::string clip = (dir / "clip.avi").string();
  ClipFixture() {
    EXPECT_TRUE(kvn::test::makeClip(clip, {.seconds = 2.0, .width = 160, .height = 120}));
  }
};

TEST(JobRunner, ActionCodesChooseTheirJobAndUnknownCodesRunTheMix) {
  ClipFixture fixture;
  fragmentList().push(system::utf8ToUtf16(fixture.clip), 0, 1);
  const std::pair<int, SmjsAction> cases[] = {
      {1, SmjsAction::smjs_image},     {2, SmjsAction::smjs_audio},     {3, SmjsAction::smjs_video},
      {4, SmjsAction::smjs_joinvideo}, {5, SmjsAction::smjs_joinaudio}, {6, SmjsAction::smjs_mix},
      {0, SmjsAction::smjs_mix},       {7, SmjsAction::smjs_mix},       {-1, SmjsAction::smjs_mix}};
  for (const auto& [code, action] : cases) {
    auto& dialogs = installScriptedDialogs();
    dialogs.steps = [](SmjsAction, StepState&) { return false; };  // the user cancels
    runDxRip(makeJob(code, fixture.clip, 0, 1));
    ASSERT_EQ(dialogs.stepsShown.size(), 1u) << code;
    EXPECT_EQ(dialogs.stepsShown[0], action) << code;
    EXPECT_TRUE(dialogs.progressShown.empty());
  }
  EXPECT_TRUE(messageBoxes().empty());
}

TEST(JobRunner, AFragmentWithoutLengthIsRefusedBeforeAnyDialog) {
  ClipFixture fixture;
  struct Case {
    int action;
    int begin, end;
  };
  for (const Case& c : {Case{2, 1, 1}, Case{3, 1, 1}, Case{2, 2, 1}, Case{3, 2, 0}}) {
    SCOPED_TRACE(std::to_string(c.action) + ": " + std::to_string(c.begin) + " to " +
                 std::to_string(c.end));
    auto& dialogs = installScriptedDialogs();
    const size_t before = messageBoxes().size();
    runDxRip(makeJob(c.action, fixture.clip, c.begin, c.end));
    EXPECT_TRUE(dialogs.stepsShown.empty());
    EXPECT_TRUE(dialogs.progressShown.empty());
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back(),
              "Warning|The fragment is empty: it ends where it begins. Please mark a fragment "
              "that lasts.");
  }
  EXPECT_EQ(test::filesIn(fixture.dir.path()), std::vector<std::string>{"clip.avi"});
  // The frame grab takes its one instant as the player gives it: begin and end the same.
  auto& dialogs = installScriptedDialogs();
  dialogs.steps = [](SmjsAction, StepState&) { return false; };
  runDxRip(makeJob(1, fixture.clip, 1, 1));
  EXPECT_EQ(dialogs.stepsShown.size(), 1u);
}

TEST(JobRunner, JobStateComesFromTheObjectAndAPathWithoutFolderKeepsTheOutputFolder) {
  ClipFixture fixture;
  auto& dialogs = installScriptedDialogs();
  StepState seen;
  dialogs.steps = [&](SmjsAction, StepState& state) {
    seen = state;
    return false;
  };
  SmjsJob object = makeJob(2, fixture.clip, 1, 2);
  object.percentX = 250;
  object.percentY = 750;
  object.InsertBitmapPath = "/logo.bmp";
  runDxRip(object);
  EXPECT_EQ(seen.output_folder, fixture.dir.path().string());
  EXPECT_EQ(seen.audio_codec_row, -1);
  EXPECT_EQ(seen.extract_to_mp3, 0);
  EXPECT_EQ(seen.source_khz, 44);
  EXPECT_EQ(seen.source_kbps, 1411);
  const JobState& job = jobState();
  EXPECT_EQ(job.logo_path, "/logo.bmp");
  EXPECT_EQ(job.logo_x, 250);
  EXPECT_EQ(job.logo_y, 750);
  EXPECT_DOUBLE_EQ(job.job_begin, 1);
  EXPECT_DOUBLE_EQ(job.job_end, 2);
  EXPECT_EQ(job.owner_window, DialogOwner{});  // no wizard window: no owner

  // A name without any folder leaves the suggested folder as it was; the job still runs.
  runDxRip(makeJob(2, "clip-without-folder.avi", 0, 1));
  EXPECT_EQ(jobState().steps.output_folder, fixture.dir.path().string());
}

// Job dialogs that find an owner of their own and record what each dialog and message box of a
// job is handed; the messages are recorded, not shown.
struct OwnerRecordingDialogs : test::ScriptedJobDialogs {
  int marker = 0;
  int ownersFound = 0;
  std::vector<DialogOwner> ownersHanded;
  std::vector<std::string> messages;  // caption|text
  std::vector<MessageIcon> icons;

  DialogOwner findOwner() override {
    ++ownersFound;
    return DialogOwner{&marker};
  }
  bool runSteps(SmjsAction action, StepState& state, DialogOwner owner) override {
    ownersHanded.push_back(owner);
    return ScriptedJobDialogs::runSteps(action, state, owner);
  }
  bool runProgress(const ProgressRun& run) override {
    ownersHanded.push_back(run.owner);
    return ScriptedJobDialogs::runProgress(run);
  }
  void showMessage(DialogOwner owner, const std::string& text, const std::string& caption,
                   MessageIcon icon) override {
    ownersHanded.push_back(owner);
    messages.push_back(caption + "|" + text);
    icons.push_back(icon);
  }
};

TEST(JobRunner, TheOwnerTheDialogsFindAtTheStartOwnsEveryDialogAndMessageOfTheJob) {
  ClipFixture fixture;
  auto owned = std::make_unique<OwnerRecordingDialogs>();
  OwnerRecordingDialogs& dialogs = *owned;
  setJobDialogs(std::move(owned));
  dialogs.steps = [&](SmjsAction action, StepState& state) {
    test::acceptWithName(action, state, fixture.dir.path().string(), "sound");
    return true;
  };
  runDxRip(makeJob(2, fixture.clip, 0, 1));
  EXPECT_EQ(jobState().owner_window, DialogOwner{&dialogs.marker});
  runDxRip(makeJob(2, (fixture.dir / "missing.avi").string(), 0, 1));
  EXPECT_EQ(dialogs.ownersFound, 2);
  ASSERT_EQ(dialogs.ownersHanded.size(), 3u);  // steps, progress, then the failure's message
  for (const DialogOwner& owner : dialogs.ownersHanded)
    EXPECT_EQ(owner, DialogOwner{&dialogs.marker});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].rfind("Korvane|", 0), 0u) << dialogs.messages[0];
  EXPECT_EQ(dialogs.icons[0], MessageIcon::warning);
  EXPECT_TRUE(messageBoxes().empty());
  EXPECT_TRUE(std::filesystem::exists(fixture.dir / "sound.wav"));
  setJobDialogs(nullptr);
}

TEST(JobRunner, AMissingSourceIsReportedWithTheEngineTextAndNothingIsWritten) {
  kvn::test::TempDir dir;
  for (int action : {1, 2, 3}) {
    auto& dialogs = installScriptedDialogs();
    dialogs.steps = [&](SmjsAction a, StepState& state) {
      test::acceptWithName(a, state, dir.path().string(), "out");
      return true;
    };
    runDxRip(makeJob(action, (dir / "missing.avi").string(), 0, 1));
  }
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes)
    EXPECT_EQ(box.rfind("Korvane|", 0), 0u) << box;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(JobRunner, JobsWithoutTheStreamTheyNeedSaySo) {
  kvn::test::TempDir dir;
  const auto silent = (dir / "silent.avi").string();
  const auto sound = (dir / "sound.wav").string();
  ASSERT_TRUE(
      kvn::test::makeClip(silent, {.seconds = 1.0, .width = 160, .height = 120, .audio = false}));
  ASSERT_TRUE(kvn::test::makeClip(sound, {.seconds = 1.0, .video = false}));
  installScriptedDialogs();
  // Empty fragment list: join video, join audio, mix.
  for (int action : {4, 5, 6})
    runDxRip(makeJob(action));
  runDxRip(makeJob(2, silent, 0, 1));
  runDxRip(makeJob(3, sound, 0, 1));
  const std::vector<std::string> expected = {
      "Warning|Video stream was not found!", "Warning|Audio stream was not found!",
      "Warning|Audio stream was not found!", "Warning|Audio stream was not found!",
      "Warning|Video stream was not found!"};
  EXPECT_EQ(messageBoxes(), expected);
}

TEST(SourceScan, MixMarksOnlyTheFirstVideoButTakesRateAndSizeFromAll) {
  kvn::test::TempDir dir;
  const auto sound = (dir / "a.wav").string();
  const auto small = (dir / "small.avi").string();
  const auto wide = (dir / "wide.avi").string();
  ASSERT_TRUE(kvn::test::makeClip(sound, {.seconds = 1.0, .video = false, .sampleRate = 48000}));
  ASSERT_TRUE(kvn::test::makeClip(small, {.seconds = 1.0, .width = 320, .height = 240}));
  ASSERT_TRUE(kvn::test::makeClip(wide, {.seconds = 1.0, .width = 640, .height = 200, .fps = 30}));
  const std::vector<FragmentEntry> entries = {{system::utf8ToUtf16(sound), 0, 1},
                                              {system::utf8ToUtf16(small), 0, 1},
                                              {system::utf8ToUtf16(wide), 0, 1}};
  ASSERT_EQ(scanFragments(jobState(), entries, true), media::kOk);
  const JobState& job = jobState();
  EXPECT_EQ(job.fragment_has_video, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(job.fragment_has_audio, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(jobState().steps.frame_rate, 30);
  // 640 x 200 is not at least as high as 320 x 240.
  EXPECT_EQ(jobState().steps.frame_width, 320);
  EXPECT_EQ(jobState().steps.frame_height, 240);
  EXPECT_EQ(jobState().steps.source_khz, 48);

  ASSERT_EQ(scanFragments(jobState(), entries, false), media::kOk);
  EXPECT_EQ(job.fragment_has_video, (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace kvn::writer
