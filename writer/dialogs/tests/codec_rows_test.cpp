// The figures the pickers and the progress dialog show: format row texts, the nearest format,
// name preselection, and the seconds and percentage of a progress tick.
#include <gtest/gtest.h>

#include "writer/dialogs/codec_rows.h"
#include "writer/dialogs/first_step_dialog.h"
#include "writer/dialogs/progress_dialog.h"

namespace kvn::writer {
namespace {

media::WaveFormatEx wave(int channels, int rate, int bytesPerSecond) {
  media::WaveFormatEx format;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = static_cast<uint32_t>(rate);
  format.avgBytesPerSec = static_cast<uint32_t>(bytesPerSecond);
  return format;
}

TEST(CodecRows, FormatRowsShowChannelsWholeKilohertzAndKilobits) {
  EXPECT_EQ(audioFormatRowText(wave(2, 44100, 176400)), "Stereo - 44 kHz - 1411 kbps");
  EXPECT_EQ(audioFormatRowText(wave(1, 22050, 11025)), "Mono - 22 kHz - 88 kbps");
  EXPECT_EQ(audioFormatRowText(wave(6, 48000, 56000)), "Stereo - 48 kHz - 448 kbps");
  EXPECT_EQ(audioFormatRowText(wave(0, 8000, 4000)), "Mono - 8 kHz - 32 kbps");
}

TEST(CodecRows, NearestFormatByRateThenBitRateEarlierOnTies) {
  struct Case {
    const char* name;
    std::vector<FormatMeasure> rows;
    int khz, kbps, expected;
  };
  const Case cases[] = {
      {"48 kHz source picks the 48 kHz row nearest in bit rate",
       {{44, 128}, {44, 192}, {48, 128}, {48, 320}, {48, 192}},
       48,
       200,
       4},
      {"same rate distance: smaller bit-rate distance wins", {{22, 64}, {22, 96}}, 22, 100, 1},
      {"equal distances keep the earlier row", {{44, 96}, {44, 160}}, 44, 128, 0},
      {"rate comes before bit rate", {{32, 1411}, {44, 64}}, 44, 1411, 1},
      {"equal rate distance on both sides keeps the earlier", {{40, 128}, {48, 128}}, 44, 128, 0},
      {"no rows", {}, 44, 128, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearestFormatRow(c.rows, c.khz, c.kbps), c.expected) << c.name;
  }
}

TEST(CodecRows, PreferredNamesAreCaseSensitiveFragments) {
  EXPECT_TRUE(matchesPreferredName("MPEG Layer-3 Audio (MP3)", "Layer-3", "MP3"));
  EXPECT_TRUE(matchesPreferredName("Standard ADPCM Audio", "PCM", "ADPCM"));
  EXPECT_FALSE(matchesPreferredName("divx video", "DivX", "MJPEG"));
  EXPECT_FALSE(matchesPreferredName("Anything", "", ""));
}

TEST(CodecRows, ForbiddenFileNameCharacters) {
  for (const char* name : {"a\\b", "a/b", "c:", "*", "?", "\"", "<", ">", "|"}) {
    EXPECT_TRUE(holdsForbiddenCharacter(name)) << name;
  }
  for (const char* name : {"take.one", " lead", "a-b_c (2)", "été"}) {
    EXPECT_FALSE(holdsForbiddenCharacter(name)) << name;
  }
}

TEST(ProgressFigures, SecondsFromTheBaseHeldShortOfTheEndWhileRunning) {
  constexpr int64_t kSecond = 10'000'000;
  struct Case {
    const char* name;
    int64_t position, base;
    double duration;
    bool running;
    int seconds, percent;
  };
  const Case cases[] = {
      {"halfway", 5 * kSecond, 0, 10, true, 5, 50},
      {"past the end of 10 s while running", 12 * kSecond, 0, 10, true, 9, 90},
      {"past the end of 100 s while running", 101 * kSecond, 0, 100, true, 98, 98},
      {"counted from the fragment's begin", 65 * kSecond + kSecond / 2, 60 * kSecond, 20, true, 5,
       25},
      {"before the base shows nothing written", 59 * kSecond, 60 * kSecond, 20, true, 0, 0},
      {"not running: no hold", 12 * kSecond, 0, 10, false, 12, 120},
      {"fractional duration", 3 * kSecond, 0, 7.9, true, 3, 37},
      {"zero duration shows 0 %", 0, 0, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    const ProgressFigures figures = progressFigures(c.position, c.base, c.duration, c.running);
    EXPECT_EQ(figures.seconds, c.seconds) << c.name;
    EXPECT_EQ(figures.percent, c.percent) << c.name;
    EXPECT_EQ(figures.duration, static_cast<int>(c.duration)) << c.name;
  }
}

}  // namespace
}  // namespace kvn::writer
