// The logo compositor on frames that stay in their decoded 4:2:0 layout on their way to a
// compressor of the same layout: the logo's luma lands exactly at its offsets (odd ones too),
// the frame is untouched outside it, and a chroma sample the logo covers only in part mixes the
// two colours by the share of its pixels the logo covers. A compressor of another layout gets
// the frame composed in RGB, with the logo in the same place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;
using kvn::test::ClipSpec;
using kvn::test::runCommand;
using kvn::test::shellQuote;

constexpr int W = 320;
constexpr int H = 240;

// Every picture of the first video stream as planar 8-bit YUV of `layout`.
std::vector<std::string> planarPictures(const std::filesystem::path& file,
                                        const std::string& layout, size_t size) {
  std::string raw;
  runCommand("ffmpeg -nostdin -v error -i " + shellQuote(file.string()) +
                 " -map 0:v:0 -f rawvideo -pix_fmt " + layout + " -",
             &raw);
  std::vector<std::string> pictures;
  for (size_t at = 0; at + size <= raw.size(); at += size)
    pictures.push_back(raw.substr(at, size));
  return pictures;
}

// A 24-bit bitmap of w x h in one colour (ffmpeg's own sources round odd sizes down).
void writeBitmap(const std::filesystem::path& file, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t size = 54 + static_cast<uint32_t>(stride * h);
  std::string bytes(size, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * stride + x * 3;
      bytes[at] = static_cast<char>(b);
      bytes[at + 1] = static_cast<char>(g);
      bytes[at + 2] = static_cast<char>(r);
    }
  }
  kvn::test::writeFile(file, bytes);
}

void setCompositor(TimelineObject& transition, int w, int h, int x, int y) {
  auto setter = createPropertySetter();
  setter->addProperty("Height", h);
  setter->addProperty("OffsetX", x);
  setter->addProperty("OffsetY", y);
  setter->addProperty("SrcHeight", h);
  setter->addProperty("SrcOffsetX", W / 2 - w / 2);
  setter->addProperty("SrcOffsetY", H / 2 - h / 2);
  setter->addProperty("SrcWidth", w);
  setter->addProperty("Width", w);
  transition.setPropertySetter(setter);
}

struct Case {
  int w, h;  // the logo
  int x, y;  // its place
  const char* codec;
};

// Printed into the test's name as its parts, never as bytes (which hold a pointer).
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.codec << " " << c.w << "x" << c.h << " at " << c.x << "," << c.y;
}

class LogoInFrameLayout : public ::testing::TestWithParam<Case> {};

TEST_P(LogoInFrameLayout, LogoLandsAtItsOffsetsAndMixesOnlyTheChromaItHalfCovers) {
  const Case c = GetParam();
  kvn::test::TempDir dir;
  const auto source = dir.path() / "clip.avi";
  const auto logo = dir.path() / "logo.bmp";
  ASSERT_TRUE(kvn::test::makeClip(
      source, ClipSpec{.seconds = 0.4, .width = W, .height = H, .audio = false}));
  writeBitmap(logo, c.w, c.h, 255, 0, 0);
  auto timeline = createTimeline();
  auto video = addVideoGroup(*timeline, W, H, 25);
  auto logoTrack = addTrack(*video);
  addSource(*logoTrack, logo.string(), 0, 0.4, 0, 0.4, StretchMode::Crop);
  auto transition = std::make_shared<TimelineTransition>();
  transition->setSubObjectGuid(ids::kCompositor);
  transition->setStartStop(0, 0.4);
  setCompositor(*transition, c.w, c.h, c.x, c.y);
  ASSERT_EQ(logoTrack->transAdd(transition), kOk);
  addSource(*addTrack(*video), source.string(), 0, 0.4, 0, 0.4);
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  const auto output = dir.path() / "logo.avi";
  auto codec = compressorNamed(ids::kVideoCompressorCategory, c.codec);
  ASSERT_TRUE(codec) << c.codec;
  ASSERT_EQ(buildAviBackEnd(*engine, {codec}, output.string()), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);

  const size_t size = W * H * 3 / 2;
  const auto out = planarPictures(output, "yuv420p", size);
  const auto in = planarPictures(source, "yuv420p", size);
  ASSERT_EQ(out.size(), 10u);
  ASSERT_GE(in.size(), 10u);
  const std::string& o = out[5];
  const std::string& s = in[5];
  auto Y = [](const std::string& p, int x, int y) { return static_cast<uint8_t>(p[y * W + x]); };
  auto inLogo = [&](int x, int y) {
    return x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
  };
  // Pure red in limited-range BT.601: Y 82, Cb 90, Cr 240 (give or take the rounding).
  const int logoY = Y(o, c.x + c.w / 2, c.y + c.h / 2);
  EXPECT_NEAR(logoY, 82, 2);
  int wrong = 0;
  if (std::string(c.codec) != "FFV1") {
    // Composed in RGB: the logo in its place, the frame right beside it (the round trip through
    // RGB leaves the frame's own pixels close, not equal).
    for (int y = c.y - 2; y < c.y + c.h + 2; ++y) {
      for (int x = c.x - 2; x < c.x + c.w + 2; ++x) {
        if (x >= 0 && x < W && y >= 0 && y < H)
          wrong += inLogo(x, y) != (std::abs(Y(o, x, y) - logoY) <= 3);
      }
    }
    EXPECT_EQ(wrong, 0) << "luma pixels off the logo's place";
    return;
  }
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const int expected = inLogo(x, y) ? logoY : Y(s, x, y);
      wrong += Y(o, x, y) != expected;
    }
  }
  EXPECT_EQ(wrong, 0) << "luma pixels off the logo's place";
  for (int plane = 0; plane < 2; ++plane) {
    const size_t base = W * H + plane * (W / 2) * (H / 2);
    auto C = [&](const std::string& p, int cx, int cy) {
      return static_cast<int>(static_cast<uint8_t>(p[base + cy * (W / 2) + cx]));
    };
    const int logoC = C(o, (c.x + c.w / 2) / 2, (c.y + c.h / 2) / 2);
    EXPECT_NEAR(logoC, plane == 0 ? 90 : 240, 2);
    int mismatched = 0;
    for (int cy = 0; cy < H / 2; ++cy) {
      for (int cx = 0; cx < W / 2; ++cx) {
        const int covered = inLogo(2 * cx, 2 * cy) + inLogo(2 * cx + 1, 2 * cy) +
                            inLogo(2 * cx, 2 * cy + 1) + inLogo(2 * cx + 1, 2 * cy + 1);
        const int expected = (covered * logoC + (4 - covered) * C(s, cx, cy) + 2) / 4;
        mismatched += C(o, cx, cy) != expected;
      }
    }
    EXPECT_EQ(mismatched, 0) << (plane == 0 ? "Cb" : "Cr");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, LogoInFrameLayout,
    ::testing::Values(Case{100, 50, 221, 95, "FFV1"},      // odd offsets: half-covered edges
                      Case{99, 49, 0, 0, "FFV1"},          // odd size: the far edges half-cover
                      Case{100, 50, 220, 190, "FFV1"},     // even: every sample whole
                      Case{100, 50, 221, 95, "Huffyuv"}),  // 4:2:2 compressor: composed in RGB
    [](const ::testing::TestParamInfo<Case>& info) {
      const Case& c = info.param;
      return std::string(c.codec) + "_" + std::to_string(c.w) + "x" + std::to_string(c.h) + "_at_" +
             std::to_string(c.x) + "_" + std::to_string(c.y);
    });  // 4:2:2 compressor: composed in RGB

}  // namespace
}  // namespace kvn::media
