// Whole jobs through the writer's real dialogs: the job runner asks the step dialogs, the
// pickers and the progress dialog, a user answers them, and the output is read back with
// ffprobe.
#include <gtest/gtest.h>

#include "platform/media/device_enumerator.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/tests/dialog_visits.h"
#include "writer/dialogs/writer_job_dialogs.h"
#include "writer/jobs/smjs_job_runner.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::DoneWhenFinished;
using test::itemText;

int rowNamed(const media::Guid& category, const std::string& part) {
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> all;
  if (devices.createClassEnumerator(category, &all) != media::kOk) {
    return -1;
  }
  std::unique_ptr<media::Moniker> moniker;
  for (int row = 1; all->next(&moniker) == media::kOk; ++row) {
    if (moniker->friendlyName().find(part) != std::string::npos) {
      return row;
    }
  }
  return -1;
}

class JobsThroughDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    installWriterJobDialogs();
    ASSERT_TRUE(
        kvn::test::makeClip(dir / "clip.avi", {.seconds = 4.0, .width = 160, .height = 120}));
  }
  void TearDown() override { setJobDialogs(nullptr); }

  SmjsJob job(int action) {
    SmjsJob j;
    j.action = action;
    j.FilePath = (dir / "clip.avi").string();
    j.PosBegin = 1;
    j.PosEnd = 3;
    return j;
  }

  kvn::test::TempDir dir;
};

TEST_F(JobsThroughDialogs, ExtractVideoWithAudioInSlowModeWritesTheChosenCodecs) {
  const int mjpeg = rowNamed(media::ids::kVideoCompressorCategory, "MJPEG");
  ASSERT_GT(mjpeg, 0);
  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 2)", [&](HWND d) {
    EXPECT_EQ(itemText(d, ids::kFolderBox), dir.path().string()) << "the source's folder";
    automation::SetText(d, ids::kNameBox, "cut");
    automation::Click(d, ids::kOption4);  // slow mode
    automation::Click(d, IDOK);
  });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 2 of 3)", [](HWND d) {
    automation::ChooseRow(d, ids::kCodecList, 0);  // uncompressed sound
    automation::Click(d, IDOK);
  });
  visits.then("Korvane Wizard - Extract Video Fragment (Step 3 of 3)", [&](HWND d) {
    automation::ChooseRow(d, ids::kCodecList, mjpeg);
    automation::Click(d, IDOK);
  });
  DoneWhenFinished done;
  visits.then("Korvane Wizard - Media Processing", [&](HWND d) { done.start(d); });
  automation::AnswerMessageBox(IDOK);
  SmjsJobRunner runner;
  runner.dxRip(job(3));
  EXPECT_TRUE(visits.allUsed());
  EXPECT_TRUE(done.finished());
  const auto output = dir / "cut.avi";
  ASSERT_TRUE(std::filesystem::exists(output));
  EXPECT_EQ(
      media::test::valueOf(media::test::probe(output, "v:0", "stream=codec_name"), "codec_name"),
      "mjpeg");
  EXPECT_EQ(
      media::test::valueOf(media::test::probe(output, "a:0", "stream=codec_name"), "codec_name"),
      "pcm_s16le");
  const std::string duration =
      media::test::valueOf(media::test::probe(output, "v:0", "format=duration"), "duration");
  ASSERT_FALSE(duration.empty());
  EXPECT_NEAR(std::stod(duration), 2.0, 0.25);
}

TEST_F(JobsThroughDialogs, CancelInTheFirstStepWritesNothing) {
  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Audio Fragment (Step 1 of 2)", [](HWND d) {
    automation::SetText(d, ids::kNameBox, "never");
    automation::PressKey(d, "escape");
  });
  SmjsJobRunner runner;
  runner.dxRip(job(2));
  EXPECT_TRUE(visits.allUsed());
  EXPECT_FALSE(std::filesystem::exists(dir / "never.wav"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "only the source";
}

// A user who works the dialogs by the keyboard only: types the name, takes MP3 with Space, and
// accepts every step with Enter, the codec list holding the focus in the picker.
TEST_F(JobsThroughDialogs, AKeyboardOnlyMp3ExtractionWritesLayer3) {
  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Audio Fragment (Step 1 of 2)", [](HWND d) {
    automation::SetText(d, ids::kNameBox, "keys");
    SetFocus(GetDlgItem(d, ids::kOption2));
    automation::PressKey(d, "space");
    EXPECT_EQ(IsDlgButtonChecked(d, ids::kOption2), BST_CHECKED);
    automation::PressKey(d, "return");
  });
  visits.then("Korvane Wizard - Extract Audio Fragment (Step 2 of 2)", [](HWND d) {
    SetFocus(GetDlgItem(d, ids::kCodecList));
    automation::PressKey(d, "return");
  });
  DoneWhenFinished done;
  visits.then("Korvane Wizard - Media Processing", [&](HWND d) { done.start(d); });
  automation::AnswerMessageBox(IDOK);
  SmjsJobRunner runner;
  runner.dxRip(job(2));
  EXPECT_TRUE(visits.allUsed());
  EXPECT_TRUE(done.finished());
  const auto output = dir / "keys.mp3";
  const std::string bytes = kvn::test::readFile(output);
  const size_t fmt = bytes.find("fmt ");
  ASSERT_NE(fmt, std::string::npos);
  ASSERT_GE(bytes.size(), fmt + 10);
  const int tag =
      static_cast<unsigned char>(bytes[fmt + 8]) | static_cast<unsigned char>(bytes[fmt + 9]) << 8;
  EXPECT_EQ(tag, 0x55) << "Layer-3, not PCM";
  EXPECT_EQ(
      media::test::valueOf(media::test::probe(output, "a:0", "stream=codec_name"), "codec_name"),
      "mp3");
  EXPECT_FALSE(std::filesystem::exists(dir / "keys.wav"));
}

}  // namespace
}  // namespace kvn::writer
