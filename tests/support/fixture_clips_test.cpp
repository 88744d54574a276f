// The generated clips carry readable frame numbers, so media tests can trust them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::test {
namespace {

TEST(FixtureClips, FramesCarryTheirNumbers) {
  TempDir dir;
  ClipSpec spec;
  spec.seconds = 2;
  spec.videoCodec = "huffyuv";
  ASSERT_TRUE(makeClip(dir / "clip.avi", spec));

  // Decode frames 0, 7 and 49 to raw RGB32 and read the numbers back.
  for (int frame : {0, 7, 49}) {
    const auto raw = dir / ("frame" + std::to_string(frame) + ".rgb");
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -i " +
                            shellQuote((dir / "clip.avi").string()) + " -vf " +
                            shellQuote("select=eq(n\\," + std::to_string(frame) + ")") +
                            " -frames:v 1 -f rawvideo -pix_fmt bgr0 " + shellQuote(raw.string());
    ASSERT_EQ(runCommand(cmd), 0);
    const std::string bytes = readFile(raw);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(spec.width * spec.height * 4));
    EXPECT_EQ(frameNumberAt(reinterpret_cast<const unsigned char*>(bytes.data()), spec.width,
                            spec.height, spec.width * 4),
              frame);
  }
}

}  // namespace
}  // namespace kvn::test
