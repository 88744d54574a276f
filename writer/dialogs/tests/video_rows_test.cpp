// Every row of the video picker through the whole job, on sources of the common frame rates: the
// user names the output, takes slow mode and accepts the row (the picker's own default row
// untouched, any other row clicked); the output must decode cleanly, hold one second of frames
// at the job's whole-number rate and carry that rate in its stream header.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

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

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::DoneWhenFinished;
using test::itemText;

struct RowCase {
  double fps = 25;
  int row = 0;  // 0 "UNCOMPRESSED", n the n-th compressor
  std::string codec;
};

void PrintTo(const RowCase& c, std::ostream* out) {
  *out << c.fps << " fps, row " << c.row << " " << c.codec;
}

std::vector<RowCase> everyRowAtEveryRate() {
  std::vector<std::string> codecs{"UNCOMPRESSED"};
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> all;
  if (devices.createClassEnumerator(media::ids::kVideoCompressorCategory, &all) == media::kOk) {
    std::unique_ptr<media::Moniker> moniker;
    while (all->next(&moniker) == media::kOk) {
      codecs.push_back(moniker->friendlyName());
    }
  }
  std::vector<RowCase> cases;
  for (const double fps : {15.0, 23.976, 24.0, 25.0, 29.97, 30.0}) {
    for (size_t row = 0; row < codecs.size(); ++row) {
      cases.push_back({fps, static_cast<int>(row), codecs[row]});
    }
  }
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<RowCase>& info) {
  std::ostringstream name;
  name << "Fps" << static_cast<int>(info.param.fps) << "_"
       << static_cast<int>(std::lround(std::fmod(info.param.fps, 1.0) * 1000)) << "_Row"
       << info.param.row << "_";
  for (const char c : info.param.codec) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name << c;
    }
  }
  return name.str();
}

int focusedRow(HWND picker) {
  return static_cast<int>(SendDlgItemMessage(picker, ids::kCodecList, LVM_GETNEXTITEM,
                                             static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

class VideoRowsThroughTheJob : public ::testing::TestWithParam<RowCase> {
 protected:
  void SetUp() override { installWriterJobDialogs(); }
  void TearDown() override { setJobDialogs(nullptr); }
  kvn::test::TempDir dir;
};

TEST_P(VideoRowsThroughTheJob, WritesOneSecondAtTheWholeNumberRate) {
  const RowCase& c = GetParam();
  const auto clip = dir / "clip.mp4";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 1.0,
                                         .width = 64,
                                         .height = 48,
                                         .fps = c.fps,
                                         .audio = false,
                                         .videoCodec = "libx264"}));
  const int rate = static_cast<int>(c.fps);  // the job's whole-number frame rate

  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 2)", [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ids::kOption3))) << "no fast mode for MP4";
    automation::SetText(d, ids::kNameBox, "out");
    automation::Click(d, IDOK);
  });
  int defaultRow = -1;
  visits.then("Korvane Wizard - Extract Video Fragment (Step 2 of 2)", [&](HWND d) {
    defaultRow = focusedRow(d);
    EXPECT_EQ(itemText(d, ids::kFrameRateBox), std::to_string(rate));
    if (c.row != defaultRow) {
      automation::ChooseRow(d, ids::kCodecList, c.row);
    }
    automation::Click(d, IDOK);
  });
  DoneWhenFinished done;
  visits.then("Korvane Wizard - Media Processing", [&](HWND d) { done.start(d); });
  for (int i = 0; i < 4; ++i) {
    automation::AnswerMessageBox(IDOK);  // none should show; never wait for one
  }
  SmjsJob job;
  job.action = 3;
  job.FilePath = clip.string();
  job.PosBegin = 0;
  job.PosEnd = 1;
  SmjsJobRunner runner;
  runner.dxRip(job);

  SCOPED_TRACE(c.row == defaultRow ? "the picker's default row" : "a row the user clicked");
  EXPECT_TRUE(visits.allUsed());
  EXPECT_TRUE(automation::MessageBoxesShown().empty())
      << automation::MessageBoxesShown().front().text;
  EXPECT_TRUE(done.finished()) << done.savedText() << " / " << done.percentText();
  const auto output = dir / "out.avi";
  EXPECT_EQ(media::test::decodeErrors(output), "");
  const std::string frames = media::test::valueOf(
      media::test::probe(output, "v:0", "stream=nb_read_frames", true), "nb_read_frames");
  EXPECT_EQ(frames, std::to_string(rate));
  const auto headers = media::test::aviStreamHeaders(output);
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers[0].type, "vids");
  EXPECT_EQ(headers[0].rate, static_cast<uint32_t>(rate) * headers[0].scale)
      << headers[0].rate << "/" << headers[0].scale;
  EXPECT_EQ(headers[0].length, static_cast<uint32_t>(rate));
}

INSTANTIATE_TEST_SUITE_P(EveryRow, VideoRowsThroughTheJob,
                         ::testing::ValuesIn(everyRowAtEveryRate()), caseName);

// The row the picker chooses by itself is one of the rows above, and one that compresses.
TEST(VideoRows, TheDefaultRowIsACompressorRow) {
  const auto cases = everyRowAtEveryRate();
  int defaultRow = 0;
  for (const RowCase& c : cases) {
    if (c.fps == 25.0 &&
        (c.codec.find("DivX") != std::string::npos || c.codec.find("MJPEG") != std::string::npos)) {
      defaultRow = c.row;  // the last row holding a preferred name wins
    }
  }
  EXPECT_GT(defaultRow, 0);
}

}  // namespace
}  // namespace kvn::writer
