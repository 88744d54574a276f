// The engine's object model without media: identifiers, format blocks, error texts, and the
// graph's filter list, naming and event queue.
#include <gtest/gtest.h>

#include "platform/media/errors.h"
#include "platform/media/filter_graph.h"
#include "platform/media/media_guids.h"

namespace kvn::media {
namespace {

// Lower-case digits are accepted and written back in upper case. Each rejected text breaks one
// rule: it is empty, lacks the braces, is one digit short, has a wrong separator, or holds a
// character that is no hex digit.
TEST(MediaGuid, ParsesAndWritesBracedText) {
  const auto g = Guid::parse("{3d78b8e2-6c4d-11d1-ade2-0000f8754b99}");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->toString(), "{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}");
  EXPECT_EQ(*g, ids::kWavWriter);
  for (const char* bad :
       {"", "3D78B8E2-6C4D-11D1-ADE2-0000F8754B99", "{3D78B8E2-6C4D-11D1-ADE2-0000F8754B9}",
        "{3D78B8E2-6C4D-11D1-ADE2x0000F8754B99}", "{3D78B8E2-6C4D-11D1-ADE2-0000F8754BZ9}"}) {
    EXPECT_FALSE(Guid::parse(bad)) << bad;
  }
  EXPECT_EQ(ids::kMediaTypeVideo, Guid::fromFourCc(ids::fourCc('v', 'i', 'd', 's')));
  EXPECT_EQ(ids::kMediaTypeAudio, Guid::fromFourCc(ids::fourCc('a', 'u', 'd', 's')));
}

TEST(MediaTypeFormat, VideoInfoAndWaveFormatKeepTheirBytes) {
  MediaType video;
  VideoInfoHeader info;
  // Counted in units of 100 ns: 400000 is 40 ms, or 25 pictures a second.
  info.avgTimePerFrame = 400000;
  info.bitmap.width = 640;
  // A negative height marks a bitmap stored top row first, so the sign must survive the trip
  // through bytes.
  info.bitmap.height = -480;
  info.bitmap.bitCount = 32;
  video.setVideoInfo(info);
  // 48 bytes come before the bitmap header and the header itself takes 40, which makes 88.
  ASSERT_EQ(video.format.size(), 88u);
  // The bitmap header starts 48 bytes into the block: its size field, then the width.
  EXPECT_EQ(video.format[48], 40);
  // The width is stored lowest byte first: 640 is 0x80 then 0x02, or 128 + 512.
  EXPECT_EQ(video.format[52] | video.format[53] << 8, 640);
  const auto back = video.videoInfo();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bitmap.height, -480);
  EXPECT_EQ(back->avgTimePerFrame, 400000);

  const MediaType pcm = pcmMediaType(2, 44100);
  // A PCM format has no extra bytes, so only the 18 bytes of the fixed part remain.
  ASSERT_EQ(pcm.format.size(), 18u);
  const auto wave = pcm.waveFormat();
  ASSERT_TRUE(wave);
  // Two channels of 2 bytes each make a block of 4, and 44100 blocks a second make 176400 bytes.
  EXPECT_EQ(wave->blockAlign, 4);
  EXPECT_EQ(wave->avgBytesPerSec, 176400u);
  EXPECT_EQ(pcm.sampleSize, 4u);
  EXPECT_TRUE(pcm.fixedSizeSamples);

  WaveFormatEx adpcm;
  adpcm.formatTag = 2;
  adpcm.extra = {1, 2, 3, 4};
  const auto bytes = adpcm.bytes();
  // The 4 extra bytes follow the fixed 18, and their count sits at offset 16, where reading back
  // finds how many to take.
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(bytes[16], 4);
  EXPECT_EQ(WaveFormatEx::fromBytes(bytes.data(), bytes.size())->extra, adpcm.extra);
}

// The last code is one the engine does not define, and its text must begin with the general "Media
// engine error" wording. The named codes must not contain that wording anywhere, so a listed code
// without a text of its own fails here.
TEST(MediaErrors, EveryEngineCodeHasAShortText) {
  for (HResult code : {kFail,
                       kInvalidArgument,
                       kPointer,
                       kNotImplemented,
                       kNoInterface,
                       kClassNotRegistered,
                       kOutOfMemory,
                       kInvalidMediaType,
                       kNoAcceptableTypes,
                       kAlreadyConnected,
                       kNotConnected,
                       kNotStopped,
                       kWrongState,
                       kNotInGraph,
                       kCannotConnect,
                       kCannotRender,
                       kNotFound,
                       kUnknownFileType,
                       kFileNotFound,
                       kBadFile,
                       kNoFileName,
                       kCannotWriteFile,
                       kDecodeFailed,
                       kEncodeFailed,
                       kMuxFailed,
                       kNoStream,
                       kNoTimeline,
                       kNoGroup,
                       kBadTimes,
                       kTimedOut,
                       kNoSample,
                       kNoDialog,
                       kNoMoreItems,
                       static_cast<HResult>(0x80041234)}) {
    const std::string text = errorText(code);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 160u);
    EXPECT_EQ(text.find("Media engine error"),
              code == static_cast<HResult>(0x80041234) ? 0u : std::string::npos)
        << text;
  }
}

TEST(MediaGraph, FiltersAreNamedUniquelyAndRemovedWithTheirConnections) {
  auto graph = createFilterGraph();
  std::shared_ptr<Filter> a, b, c;
  ASSERT_EQ(createFilter(ids::kNullRenderer, &a), kOk);
  ASSERT_EQ(createFilter(ids::kNullRenderer, &b), kOk);
  ASSERT_EQ(createFilter(ids::kBypassedFilter, &c), kOk);
  EXPECT_EQ(createFilter(Guid::fromText("{00000000-1111-2222-3333-444444444444}"), &a),
            kClassNotRegistered);
  // Created again so that the test goes on with a valid filter, whatever the failed call above
  // left in the pointer.
  ASSERT_EQ(createFilter(ids::kNullRenderer, &a), kOk);
  ASSERT_EQ(graph->addFilter(a, "QXNull Renderer"), kOk);
  ASSERT_EQ(graph->addFilter(b, "QXNull Renderer"), kOk);
  ASSERT_EQ(graph->addFilter(c, ""), kOk);
  EXPECT_EQ(a->name(), "QXNull Renderer");
  // The second filter of the same name gets a numbered suffix, and the lookup by name below must
  // find it under that changed name.
  EXPECT_EQ(b->name(), "QXNull Renderer 0001");
  EXPECT_EQ(graph->filters().size(), 3u);
  EXPECT_EQ(graph->findFilterByName("QXNull Renderer 0001"), b);

  // A pass-through offers nothing until its input is connected.
  EXPECT_TRUE(c->findPin(PinDirection::Output)->mediaTypes().empty());
  EXPECT_FALSE(c->findPin(PinDirection::Output)->isConnected());
  EXPECT_EQ(c->findPin(PinDirection::Input, true), c->pins()[0]);

  EXPECT_EQ(graph->removeFilter(b), kOk);
  // A second removal reports that the filter is not there. The test's own pointer keeps b alive,
  // so its cleared link to the graph can still be checked.
  EXPECT_EQ(graph->removeFilter(b), kNotInGraph);
  EXPECT_EQ(graph->filters().size(), 2u);
  EXPECT_EQ(b->graph(), nullptr);

  GraphEvent event;
  // With a zero timeout the call does not wait, and an empty queue counts as timed out: adding and
  // removing filters in a graph that never ran posts no event.
  EXPECT_EQ(graph->getEvent(&event, 0), kTimedOut);
  EXPECT_EQ(graph->state(), GraphState::Stopped);
}

}  // namespace
}  // namespace kvn::media
