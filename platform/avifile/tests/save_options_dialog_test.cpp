// The compression options dialog driven as a user drives it, and looked at as a picture.
#include "platform/avifile/save_options_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/avifile/compress_options.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "tests/support/temp_dir.h"

namespace kvn::avifile {
namespace {

using namespace save_options_ids;
namespace automation = win32ui::automation;

// Runs `drive` on the dialog once it shows, for this test only.
struct WhenShown {
  explicit WhenShown(std::function<void(win32ui::HWND)> drive) {
    automation::SetModalHook(std::move(drive));
  }
  ~WhenShown() { automation::SetModalHook({}); }
};

TEST(SaveOptionsDialog, ChoosingACompressorGivesItsOptions) {
  const auto compressors = videoCompressors();
  ASSERT_GE(compressors.size(), 2u);
  test::TempDir dir("kvn-save-options");
  const auto picture = dir / "dialog.png";
  WhenShown hook([&](win32ui::HWND dialog) {
    EXPECT_EQ(win32ui::WindowText(dialog), kSaveOptionsTitle);
    EXPECT_FALSE(win32ui::IsWindowEnabled(win32ui::GetDlgItem(dialog, kQuality)));
    EXPECT_TRUE(automation::ChooseRow(dialog, kCompressor, 2));  // the second compressor
    EXPECT_TRUE(win32ui::IsWindowEnabled(win32ui::GetDlgItem(dialog, kQuality)));
    EXPECT_TRUE(automation::MoveTrackBar(dialog, kQuality, 90));
    EXPECT_TRUE(automation::Click(dialog, kKeyFrames));
    EXPECT_TRUE(automation::SetText(dialog, kKeyFrameEvery, "25"));
    EXPECT_TRUE(automation::RenderToPng(dialog, picture.string()));
    EXPECT_TRUE(automation::Click(dialog, win32ui::IDOK));
  });
  CompressOptions options;
  ASSERT_TRUE(saveOptions(nullptr, &options));
  EXPECT_EQ(options.handler, compressors[1].handler);
  EXPECT_FALSE(options.parms.empty());
  EXPECT_EQ(options.quality, 9000);
  EXPECT_EQ(options.keyFrameEvery, 25);
  EXPECT_TRUE(std::filesystem::exists(picture));
  if (const char* keep = std::getenv("KVN_KEEP_PNG"))
    std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);
  saveOptionsFree(&options);
  EXPECT_TRUE(options.parms.empty());
}

TEST(SaveOptionsDialog, FullFramesCarryNoCodecParametersAndCancelKeepsTheOptions) {
  {
    WhenShown hook([](win32ui::HWND dialog) { automation::Click(dialog, win32ui::IDOK); });
    CompressOptions options = optionsFor(videoCompressors().front().handler);
    options.handler = 0;  // starts on full frames
    ASSERT_TRUE(saveOptions(nullptr, &options));
    EXPECT_EQ(options.handler, 0u);
    EXPECT_TRUE(options.parms.empty());
  }
  CompressOptions chosen = optionsFor(videoCompressors().back().handler, 5000, 30);
  WhenShown hook([](win32ui::HWND dialog) {
    // The dialog starts on the options given.
    EXPECT_EQ(win32ui::SendDlgItemMessage(dialog, kCompressor, win32ui::CB_GETCURSEL, 0, 0),
              win32ui::LRESULT(videoCompressors().size()));
    EXPECT_EQ(win32ui::SendDlgItemMessage(dialog, kQuality, win32ui::TBM_GETPOS, 0, 0), 50);
    EXPECT_EQ(win32ui::IsDlgButtonChecked(dialog, kKeyFrames), win32ui::BST_CHECKED);
    EXPECT_EQ(win32ui::GetDlgItemInt(dialog, kKeyFrameEvery, nullptr, win32ui::FALSE), 30u);
    automation::PressKey(dialog, "escape");
  });
  EXPECT_FALSE(saveOptions(nullptr, &chosen));
  EXPECT_FALSE(chosen.parms.empty());
  EXPECT_EQ(chosen.keyFrameEvery, 30);
}

}  // namespace
}  // namespace kvn::avifile
