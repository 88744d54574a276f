// The frame grab: the frame shown just before second E as BMP (exactly that frame) and as JPEG
// (close to it), the JPEG conversion on its own, and the frame bitmap file.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/system/files.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/bmp_to_jpeg.h"
#include "writer/jobs/frame_bitmap.h"
#include "writer/jobs/step_state.h"
#include "writer/jobs/tests/job_test_support.h"

namespace kvn::writer {
namespace {

using kvn::test::runCommand;
using kvn::test::shellQuote;
using test::installScriptedDialogs;
using test::makeJob;
using test::messageBoxes;
using test::runDxRip;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Picture `index` of a file (0 for a single picture) decoded by ffmpeg as RGB24 rows.
std::string decodeRgb(const std::filesystem::path& file, int index = 0) {
  std::string raw;
  runCommand("ffmpeg -nostdin -v error -i " + shellQuote(file.string()) + " -vf \"select=eq(n\\," +
                 std::to_string(index) + ")\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -",
             &raw);
  return raw;
}

double psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty())
    return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

int numberOf(const std::string& rgb) {
  std::vector<unsigned char> rgba;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    rgba.insert(rgba.end(),
                {static_cast<unsigned char>(rgb[i + 2]), static_cast<unsigned char>(rgb[i + 1]),
                 static_cast<unsigned char>(rgb[i]), 255});
  return kvn::test::frameNumberAt(rgba.data(), kWidth, kHeight, kWidth * 4);
}

void answerImageStep(test::ScriptedJobDialogs& dialogs, const std::filesystem::path& folder,
                     bool jpeg, int quality = 95) {
  dialogs.steps = [=](SmjsAction action, StepState& state) {
    state.image_as_jpeg = jpeg ? 1 : 0;
    state.jpeg_quality = quality;
    test::acceptWithName(action, state, folder.string(), "frame");
    return true;
  };
}

struct GrabFixture : ::testing::Test {
  kvn::test::TempDir dir;
  std::filesystem::path clip = dir / "clip.avi";
  void SetUp() override {
    ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 4.0, .width = kWidth, .height = kHeight}));
  }
};

TEST_F(GrabFixture, BmpHoldsExactlyTheFrameShownBeforeTheSecond) {
  for (const auto& [e, frame] : {std::pair{2, 49}, std::pair{0, 24}}) {
    auto& dialogs = installScriptedDialogs();
    answerImageStep(dialogs, dir.path(), false);
    runDxRip(makeJob(1, clip.string(), e, e));
    const auto output = dir / "frame.bmp";
    ASSERT_TRUE(std::filesystem::exists(output)) << e;
    const auto picture = decodeRgb(output);
    EXPECT_EQ(numberOf(picture), frame) << e;
    EXPECT_TRUE(picture == decodeRgb(clip, frame)) << "E = " << e;
    std::filesystem::remove(output);
  }
  EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(GrabFixture, JpegIsCloseToTheFrameAndLeavesNoTemporaryBitmap) {
  auto& dialogs = installScriptedDialogs();
  answerImageStep(dialogs, dir.path(), true);
  runDxRip(makeJob(1, clip.string(), 3, 3));
  EXPECT_TRUE(messageBoxes().empty());
  const auto output = dir / "frame.jpg";
  const auto picture = decodeRgb(output);
  EXPECT_GT(psnr(picture, decodeRgb(clip, 74)), 30.0);
  EXPECT_EQ(numberOf(picture), 74);
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(system::temporaryFolder()) / "kwbmptmp.bmp"));
}

TEST_F(GrabFixture, ASourceWithoutVideoIsReportedAndWritesNothing) {
  const auto sound = dir / "sound.wav";
  ASSERT_TRUE(kvn::test::makeClip(sound, {.seconds = 2.0, .video = false}));
  auto& dialogs = installScriptedDialogs();
  answerImageStep(dialogs, dir.path(), false);
  runDxRip(makeJob(1, sound.string(), 1, 1));
  const auto boxes = messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Korvane|", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "frame.bmp"));

  // A frame time past the end of the clip gives no picture: said, and nothing written.
  runDxRip(makeJob(1, clip.string(), 9, 9));
  EXPECT_EQ(messageBoxes().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "frame.bmp"));

  // A cancelled step writes nothing and says nothing.
  dialogs.steps = [](SmjsAction, StepState&) { return false; };
  runDxRip(makeJob(1, clip.string(), 1, 1));
  EXPECT_EQ(messageBoxes().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir / "frame.bmp"));
}

TEST_F(GrabFixture, AFolderThatIsGoneOrAWriteThatFailsIsReportedAndAnOlderPictureStays) {
  struct Case {
    bool jpeg;
    bool folderGone;  // else the disk fills up while the picture is written
    media::HResult shown;
  };
  const Case cases[] = {{false, true, media::kPathNotFound},
                        {true, true, media::kPathNotFound},
                        {false, false, media::kFileTooLarge},
                        {true, false, media::kFileTooLarge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.jpeg ? "JPEG" : "BMP") + (c.folderGone ? ", no folder" : ", full"));
    const auto older = dir / (c.jpeg ? "frame.jpg" : "frame.bmp");
    kvn::test::writeFile(older, "an older picture");
    auto& dialogs = installScriptedDialogs();
    answerImageStep(dialogs, c.folderGone ? dir / "gone" : dir.path(), c.jpeg);
    const size_t before = messageBoxes().size();
    {
      std::optional<test::FileSizeLimit> full;
      if (!c.folderGone)
        full.emplace(4096);  // the 160 x 120 picture needs 57 kB
      runDxRip(makeJob(1, clip.string(), 2, 2));
    }
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back(), "Korvane|" + media::errorText(c.shown));
    EXPECT_EQ(kvn::test::readFile(older), "an older picture");
    EXPECT_EQ(test::filesIn(dir.path()),
              (std::vector<std::string>{"clip.avi", older.filename().string()}));
    for (const auto& name : test::filesIn(system::temporaryFolder()))
      EXPECT_NE(name.rfind("kwbmptmp", 0), 0u) << "the job's bitmap is left: " << name;
    std::filesystem::remove(older);
  }
}

TEST(BmpToJpeg, ConvertsEightAndTwentyFourBitBitmapsAtAnyQuality) {
  kvn::test::TempDir dir;
  const auto source = dir / "test.png";
  ASSERT_EQ(runCommand("ffmpeg -nostdin -v error -f lavfi -i color=c=0x3366CC:s=64x48 -vf "
                       "drawbox=x=16:y=16:w=32:h=16:color=0xFFCC00:t=fill -frames:v 1 " +
                       shellQuote(source.string())),
            0);
  for (const std::string format : {"bgr24", "pal8"}) {
    const auto bmp = dir / (format + ".bmp");
    // The palette picture takes its own palette without dithering.
    const std::string filter =
        format == "pal8" ? " -vf \"split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=none\""
                         : "";
    ASSERT_EQ(runCommand("ffmpeg -nostdin -v error -i " + shellQuote(source.string()) + filter +
                         " -pix_fmt " + format + " " + shellQuote(bmp.string())),
              0);
    for (int quality : {1, 100}) {
      const auto jpeg = dir / (format + std::to_string(quality) + ".jpg");
      ASSERT_TRUE(bmp_to_jpeg(bmp.string(), jpeg.string(), quality)) << format << quality;
      const double fidelity = psnr(decodeRgb(jpeg), decodeRgb(bmp));
      EXPECT_GT(fidelity, quality == 100 ? 30.0 : 10.0) << format << quality;
    }
  }
}

TEST(BmpToJpeg, RefusesWhatIsNoReadableBitmapWithoutLeavingAFile) {
  kvn::test::TempDir dir;
  const auto out = dir / "out.jpg";
  const std::pair<std::string, std::string> inputs[] = {
      {"text.bmp", "not a bitmap at all"},
      {"short.bmp", std::string("BM\x36\x00\x00\x00", 6)},
  };
  for (const auto& [name, bytes] : inputs) {
    kvn::test::writeFile(dir / name, bytes);
    EXPECT_FALSE(bmp_to_jpeg((dir / name).string(), out.string(), 90)) << name;
    EXPECT_FALSE(std::filesystem::exists(out)) << name;
  }
  // A bitmap whose rows end early (cut after its headers and half its pixels).
  const auto whole = dir / "whole.bmp";
  ASSERT_EQ(runCommand("ffmpeg -nostdin -v error -f lavfi -i color=s=32x32 -frames:v 1 "
                       "-pix_fmt bgr24 " +
                       shellQuote(whole.string())),
            0);
  const auto bytes = kvn::test::readFile(whole);
  kvn::test::writeFile(dir / "cut.bmp", bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(bmp_to_jpeg((dir / "cut.bmp").string(), out.string(), 90));
  EXPECT_FALSE(bmp_to_jpeg((dir / "missing.bmp").string(), out.string(), 90));
  EXPECT_FALSE(bmp_to_jpeg(whole.string(), (dir / "no-folder" / "out.jpg").string(), 90));
}

TEST(FrameBitmap, WritesHeadersAndPixelsAndRefusesAnUnwritablePath) {
  kvn::test::TempDir dir;
  media::BitmapInfoHeader header;
  header.width = 2;
  header.height = 2;
  header.bitCount = 24;
  header.sizeImage = 16;  // two rows of 6 bytes padded to 8
  std::vector<uint8_t> packed = header.bytes();
  const uint8_t pixels[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  packed.insert(packed.end(), pixels, pixels + 16);
  const auto file = dir / "f.bmp";
  ASSERT_EQ(write_frame_bitmap(file.string(), packed), 0);
  const auto bytes = kvn::test::readFile(file);
  ASSERT_EQ(bytes.size(), 14u + 40 + 16);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);  // pixels after both headers
  std::string rgb;
  runCommand(
      "ffmpeg -nostdin -v error -i " + shellQuote(file.string()) + " -f rawvideo -pix_fmt rgb24 -",
      &rgb);
  // Top row first: blue, white; then red, green.
  EXPECT_EQ(rgb, std::string("\x00\x00\xff\xff\xff\xff\xff\x00\x00\x00\xff\x00", 12));
  EXPECT_EQ(write_frame_bitmap((dir / "no-folder" / "f.bmp").string(), packed), -1);
}

}  // namespace
}  // namespace kvn::writer
