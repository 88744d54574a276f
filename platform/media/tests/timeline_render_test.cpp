// Timelines rendered through the engine into AVI and WAV files, checked by decoding the files
// with the ffmpeg tools: a cut through MPEG-4 and MP3, a PCM cut, a join of unlike sources and
// the logo compositor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;
using kvn::test::ClipSpec;
using kvn::test::frameNumberAt;
using kvn::test::makeClip;

std::string str(const std::filesystem::path& p) {
  return p.string();
}

// Timeline seconds 0 to 2 show media seconds 2 to 4, in picture and sound alike. The cut starts
// well inside the clip, so the engine has to land on an exact frame rather than at the start of
// the file. The checks go from stream facts (codec, size, frame count) to the decoded pictures,
// which alone show that the right span was cut.
TEST(TimelineRender, CutThroughMpeg4AndMp3StartsAtTheCutAndKeepsItsLength) {
  kvn::test::TempDir dir;
  const auto source = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(source, ClipSpec{.seconds = 5.0}));
  auto timeline = createTimeline();
  auto video = addVideoGroup(*timeline, 320, 240, 25);
  addSource(*addTrack(*video), str(source), 0, 2, 2, 4);
  auto audio = addAudioGroup(*timeline, 2, 44100);
  addSource(*addTrack(*audio), str(source), 0, 2, 2, 4);
  auto engine = createRenderEngine();
  ASSERT_EQ(engine->setTimelineObject(timeline), kOk);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);

  auto mpeg4 = compressorNamed(ids::kVideoCompressorCategory, "DivX");
  auto mp3 = compressorNamed(ids::kAudioCompressorCategory, "MP3");
  ASSERT_TRUE(mpeg4 && mp3);
  MediaType format;
  // Capability 5 is a position in the encoder's list, not the result of a search. The check of
  // samplesPerSec below stops the test if that position holds another rate, before the format is
  // set on the output pin.
  ASSERT_EQ(
      mp3->findPin(PinDirection::Output)->control<StreamConfigControl>()->streamCaps(5, &format),
      kOk);  // stereo, 44.1 kHz
  ASSERT_EQ(format.waveFormat()->samplesPerSec, 44100u);
  ASSERT_EQ(mp3->findPin(PinDirection::Output)->control<StreamConfigControl>()->setFormat(format),
            kOk);
  const auto output = dir.path() / "cut.avi";
  ASSERT_EQ(buildAviBackEnd(*engine, {mpeg4, mp3}, str(output)), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  auto* mux = graph->findFilterByName("QXAvi Mux Filter")->control<AviMuxControl>();
  ASSERT_NE(mux, nullptr);
  EXPECT_EQ(mux->setMode(InterleaveMode::Capture), kOk);
  EXPECT_EQ(mux->setInterleaving(10'000'000, 7'500'000), kOk);
  EXPECT_EQ(mux->setMasterStream(1), kOk);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);

  // ffprobe fills nb_read_frames only when it is told to count frames; the audio probe below asks
  // for no such count.
  const auto v =
      probe(output, "v:0", "stream=codec_name,nb_read_frames,width,height,start_time", true);
  EXPECT_EQ(valueOf(v, "codec_name"), "mpeg4");
  // 2 s at the group's 25 frames per second.
  EXPECT_EQ(valueOf(v, "nb_read_frames"), "50");
  EXPECT_EQ(valueOf(v, "width"), "320");
  const auto a = probe(output, "a:0", "stream=codec_name,start_time,sample_rate");
  EXPECT_EQ(valueOf(a, "codec_name"), "mp3");
  // The two starts are compared with each other, not with zero: a shift common to both streams
  // keeps picture and sound together, a difference between them does not.
  EXPECT_DOUBLE_EQ(std::stod(valueOf(a, "start_time")), std::stod(valueOf(v, "start_time")));
  const auto pictures = decodePictures(output, 320, 240);
  ASSERT_EQ(pictures.size(), 50u);
  // The number is read back from the picture itself. Second 2 at 25 fps is source frame 50, and
  // the last of 50 pictures is 50 + 49 = 99. The last argument is the row length in bytes, four
  // per pixel.
  EXPECT_EQ(frameNumberAt(pictures.front().data(), 320, 240, 320 * 4), 50);
  EXPECT_EQ(frameNumberAt(pictures.back().data(), 320, 240, 320 * 4), 99);
  // Samples are interleaved stereo, hence the division by 2 before the rate. MP3 codes blocks of
  // 1152 samples per channel, so the length is not held to the exact sample; 0.05 s allows 2205 of
  // them, a little under two blocks.
  const double seconds = static_cast<double>(decodeSamples(output).size()) / 2 / 44100;
  EXPECT_NEAR(seconds, 2.0, 0.05);
}

// No compressor is given (nullptr), so the cut can be checked bit for bit against a full decode of
// the source. An offset of one sample, a change of gain or a resampling step would fail it.
TEST(TimelineRender, PcmCutIsByteIdenticalToTheSourceSamples) {
  kvn::test::TempDir dir;
  const auto source = dir.path() / "clip.avi";
  ASSERT_TRUE(makeClip(source, ClipSpec{.seconds = 5.0, .width = 64, .height = 48}));
  auto timeline = createTimeline();
  auto audio = addAudioGroup(*timeline, 2, 44100);
  addSource(*addTrack(*audio), str(source), 0, 2, 2, 4);
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  const auto output = dir.path() / "cut.wav";
  ASSERT_EQ(buildWavBackEnd(*engine, nullptr, str(output)), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);

  const auto all = decodeSamples(source);
  // Needed before the next line, whose end iterator lies 4 * 44100 * 2 = 352,800 values into the
  // vector and would be out of range in a shorter one.
  ASSERT_GE(all.size(), 4u * 44100 * 2);
  // Values 176,400 up to 352,800, which is seconds 2 to 4 with two channels per sample time.
  const std::vector<int16_t> expected(all.begin() + 2 * 44100 * 2, all.begin() + 4 * 44100 * 2);
  // The file itself: a plain 44-byte header, then exactly the samples.
  std::ifstream in(output, std::ios::binary);
  // The parentheses around the first iterator keep this line from being parsed as the declaration
  // of a function.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 44 + 176,400 * 2 = 352,844 bytes. The exact size rules out anything after the samples, and it
  // has to hold before memcmp reads that far.
  ASSERT_EQ(bytes.size(), 44 + expected.size() * 2);
  EXPECT_EQ(std::memcmp(bytes.data() + 44, expected.data(), expected.size() * 2), 0);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
}

// The three seconds differ in what they have: the first has picture and sound, the second sound
// only, the third picture only. Frame size, frame rate, sample rate and channel count vary too, so
// the group's format has to win over the sources'. Nothing is laid in the gaps; black and silence
// must come from the engine.
TEST(TimelineRender, JoinOfUnlikeSourcesTakesTheGroupFormatWithBlackAndSilenceWhereMissing) {
  kvn::test::TempDir dir;
  const auto first = dir.path() / "a.avi";
  const auto middle = dir.path() / "b.wav";
  const auto last = dir.path() / "c.avi";
  ASSERT_TRUE(makeClip(first, ClipSpec{.seconds = 1.0}));
  ASSERT_TRUE(makeClip(
      middle, ClipSpec{.seconds = 1.0, .video = false, .sampleRate = 22050, .channels = 1}));
  ASSERT_TRUE(makeClip(
      last, ClipSpec{.seconds = 1.0, .width = 160, .height = 120, .fps = 15, .audio = false}));
  auto timeline = createTimeline();
  auto video = addVideoGroup(*timeline, 320, 240, 25);
  auto videoTrack = addTrack(*video);
  addSource(*videoTrack, str(first), 0, 1, 0, 1);
  // Leaves second 1 to 2 of the video track empty, where the middle file has sound alone.
  addSource(*videoTrack, str(last), 2, 3, 0, 1);
  auto audio = addAudioGroup(*timeline, 2, 44100);
  auto audioTrack = addTrack(*audio);
  addSource(*audioTrack, str(first), 0, 1, 0, 1);
  addSource(*audioTrack, str(middle), 1, 2, 0, 1);
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  engine->setDynamicReconnectLevel(1);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  const auto output = dir.path() / "join.avi";
  ASSERT_EQ(
      buildAviBackEnd(*engine, {compressorNamed(ids::kVideoCompressorCategory, "MJPEG"), nullptr},
                      str(output)),
      kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);

  const auto v = probe(output, "v:0", "stream=width,height,r_frame_rate");
  EXPECT_EQ(valueOf(v, "width"), "320");
  EXPECT_EQ(valueOf(v, "height"), "240");
  EXPECT_EQ(valueOf(v, "r_frame_rate"), "25/1");
  const auto pictures = decodePictures(output, 320, 240);
  // 3 s * 25 fps, so the gap must be filled with 25 pictures and not skipped.
  ASSERT_EQ(pictures.size(), 75u);
  EXPECT_EQ(frameNumberAt(pictures[0].data(), 320, 240, 1280), 0);
  EXPECT_EQ(frameNumberAt(pictures[24].data(), 320, 240, 1280), 24);
  // Largest green byte of a picture: every fourth byte from offset 1. MJPEG is lossy, so black is
  // tested against a low limit and not as exactly 0.
  auto brightest = [](const std::vector<unsigned char>& p) {
    int most = 0;
    for (size_t i = 0; i < p.size(); i += 4)
      most = std::max<int>(most, p[i + 1]);
    return most;
  };
  EXPECT_LT(brightest(pictures[30]), 24);  // the middle entry has no picture: black
  // The last entry, 15 fps stretched to the group: its frame 0 at 2.0 s, frame 7 at 2.5 s.
  EXPECT_EQ(frameNumberAt(pictures[50].data(), 320, 240, 1280), 0);
  // Picture 63 is shown at 63 / 25 = 2.52 s, which is 0.52 s into the entry; 0.52 * 15 = 7.8 falls
  // within source frame 7.
  EXPECT_EQ(frameNumberAt(pictures[63].data(), 320, 240, 1280), 7);

  const auto samples = decodeSamples(output);
  ASSERT_NEAR(static_cast<double>(samples.size()) / 2 / 44100, 3.0, 0.01);
  // Peak over a span given in seconds. The time becomes a whole sample index before it is doubled,
  // so the span starts on the first channel: 2.0 s gives 88,200 * 2 = 176,400.
  auto loudest = [&](double from, double to) {
    int most = 0;
    for (size_t i = static_cast<size_t>(from * 44100) * 2; i < static_cast<size_t>(to * 44100) * 2;
         ++i) {
      most = std::max(most, std::abs(static_cast<int>(samples[i])));
    }
    return most;
  };
  // The windows for sound keep 0.1 s away from the joins, so a neighbour's samples cannot pass for
  // the entry's own.
  EXPECT_GT(loudest(0.1, 0.9), 1000);
  EXPECT_GT(loudest(1.1, 1.9), 1000);  // the mono 22 kHz entry, converted
  // The audio is written without a compressor, so silence can be required to be exactly 0 over the
  // whole second.
  EXPECT_EQ(loudest(2.0, 3.0), 0);     // the last entry has no sound: silence
}

// One tone on two tracks, the second 0.5 s later, gives three stretches to check: the first track
// alone, both together, the second alone. Audio tracks add up, where a higher video track covers
// the lower ones.
TEST(TimelineRender, TracksOfAnAudioGroupAreMixed) {
  kvn::test::TempDir dir;
  const auto tone = dir.path() / "tone.wav";
  ASSERT_TRUE(makeClip(tone, ClipSpec{.seconds = 1.0, .video = false}));
  auto timeline = createTimeline();
  auto audio = addAudioGroup(*timeline, 2, 44100);
  addSource(*addTrack(*audio), str(tone), 0, 1, 0, 1);
  addSource(*addTrack(*audio), str(tone), 0.5, 1.5, 0, 1);  // the same tone, half a second on
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  ASSERT_EQ(engine->connectFrontEnd(), kOk);
  const auto output = dir.path() / "mix.wav";
  ASSERT_EQ(buildWavBackEnd(*engine, nullptr, str(output)), kOk);
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  ASSERT_EQ(runToEnd(*graph), kEventComplete);
  const auto in = decodeSamples(tone);
  const auto out = decodeSamples(output);
  // 66,150 sample times in two channels, 132,300 values: the end of the later source sets the
  // length.
  ASSERT_EQ(out.size(), static_cast<size_t>(1.5 * 44100) * 2);
  const size_t half = 22050 * 2;
  // The odd step lands on the two channels in turn and checks about 1,360 values instead of all
  // 132,300.
  for (size_t i = 0; i < out.size(); i += 97) {
    int expected = i < in.size() ? in[i] : 0;
    if (i >= half)
      expected += in[i - half];
    // A sum beyond 16 bits has to stop at the limit and not wrap around: 20,000 + 20,000 must give
    // 32,767.
    EXPECT_EQ(out[i], std::clamp(expected, -32768, 32767)) << i;
  }
}

// The logo compositor's properties for a logo of w x h on a frame of W x H at thousandths x, y.
void setLogoProperties(TimelineObject& transition, int W, int H, int w, int h, int x, int y) {
  auto setter = createPropertySetter();
  setter->addProperty("Height", h);
  // The thousandths are a share of the room left beside the logo, not of the frame, so 1000 puts
  // it flush with the right edge: (320 - 100) * 1000 * 0.001 = 220. The integer product comes
  // first; the cast then cuts off any fraction.
  setter->addProperty("OffsetX", static_cast<int>((W - w) * x * 0.001));
  setter->addProperty("OffsetY", static_cast<int>((H - h) * y * 0.001));
  setter->addProperty("SrcHeight", h);
  // The source rectangle is the middle of the logo track's frame, because a cropped source is
  // placed there unscaled. For a 100 x 50 logo on 320 x 240 it starts at 160 - 50 = 110 and 120 -
  // 25 = 95.
  setter->addProperty("SrcOffsetX", W / 2 - w / 2);
  setter->addProperty("SrcOffsetY", H / 2 - h / 2);
  setter->addProperty("SrcWidth", w);
  setter->addProperty("Width", w);
  transition.setPropertySetter(setter);
}

TEST(TimelineRender, CompositorLaysTheLogoRectangleAtItsOffsets) {
  kvn::test::TempDir dir;
  const auto source = dir.path() / "clip.avi";
  const auto logo = dir.path() / "logo.bmp";
  ASSERT_TRUE(makeClip(source, ClipSpec{.seconds = 1.0, .audio = false}));
  ASSERT_EQ(kvn::test::runCommand("ffmpeg -nostdin -v error -f lavfi -i color=c=0xFF0000:s=100x50 "
                                  "-frames:v 1 -pix_fmt bgr24 " +
                                  kvn::test::shellQuote(logo.string())),
            0);
  MediaDetector detector;  // the logo's size, as the logo track reads it
  ASSERT_EQ(detector.setFilename(logo.string()), kOk);
  MediaType logoType;
  ASSERT_EQ(detector.getStreamMediaType(&logoType), kOk);
  ASSERT_TRUE(logoType.isVideo());
  EXPECT_EQ(logoType.videoInfo()->bitmap.width, 100);
  // A bitmap header may give a negative height for rows stored top down, so only the size is
  // compared.
  EXPECT_EQ(std::abs(logoType.videoInfo()->bitmap.height), 50);
  struct Case {
    int x, y;       // thousandths
    int left, top;  // where the logo must land on a 320 x 240 frame
  };
  // The free room is 220 x 190, so the cases are the top, bottom and middle of the right edge; 190
  // * 500 * 0.001 = 95.
  for (const Case c :
       {Case{1000, 0, 220, 0}, Case{1000, 1000, 220, 190}, Case{1000, 500, 220, 95}}) {
    auto timeline = createTimeline();
    auto video = addVideoGroup(*timeline, 320, 240, 25);
    // The logo track goes in first, so the main track ends below it.
    auto logoTrack = addTrack(*video);
    // Crop keeps the logo at its own size in the middle of the frame, which the source offsets in
    // setLogoProperties count on. Stretched to the frame, it would put only a part of itself into
    // that rectangle.
    addSource(*logoTrack, str(logo), 0, 1, 0, 1, StretchMode::Crop);
    auto transition = std::make_shared<TimelineTransition>();
    transition->setSubObjectGuid(ids::kCompositor);
    transition->setStartStop(0, 1);
    setLogoProperties(*transition, 320, 240, 100, 50, c.x, c.y);
    ASSERT_EQ(logoTrack->transAdd(transition), kOk);
    addSource(*addTrack(*video), str(source), 0, 1, 0, 1);
    // Tracks run from the bottom up, so the last one is on top; this confirms that the logo lies
    // over the main track.
    ASSERT_EQ(video->tracks().back(), logoTrack);
    auto engine = createRenderEngine();
    engine->setTimelineObject(timeline);
    ASSERT_EQ(engine->connectFrontEnd(), kOk);
    const auto output = dir.path() / "logo.avi";
    // Without a lossy codec the logo's edges stay sharp, which the pixel by pixel test below
    // depends on.
    ASSERT_EQ(buildAviBackEnd(*engine, {nullptr}, str(output)), kOk);  // uncompressed
    std::shared_ptr<FilterGraph> graph;
    engine->getFilterGraph(&graph);
    ASSERT_EQ(runToEnd(*graph), kEventComplete);
    const auto pictures = decodePictures(output, 320, 240);
    ASSERT_EQ(pictures.size(), 25u);
    // The last check of the loop reads only the two low bits of the frame number. Picture 3 has
    // both set, so a number read as 0 fails it.
    const auto& p = pictures[3];
    // Pixels are stored blue, green, red and a fourth byte. The limits leave some room for
    // rounding in colour conversion.
    auto red = [&](int x, int y) {
      const unsigned char* px = p.data() + (y * 320 + x) * 4;
      return px[2] > 200 && px[1] < 60 && px[0] < 60;
    };
    // Red outside the rectangle fails at once and red inside is counted up to 5000, so position
    // and size must both be exact.
    int inside = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inLogo = x >= c.left && x < c.left + 100 && y >= c.top && y < c.top + 50;
        if (inLogo) {
          inside += red(x, y);
        } else {
          ASSERT_FALSE(red(x, y)) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(inside, 100 * 50) << c.x << "," << c.y;
    // The frame below still shows through outside the logo.
    EXPECT_EQ(frameNumberAt(p.data(), 320, 240, 1280) & 0x3, 3);
  }
}

}  // namespace
}  // namespace kvn::media
