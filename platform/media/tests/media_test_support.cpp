/*
 * Builds render graphs out of the engine's filters, runs them to their end and reads the written
 * files back for checks. A test makes a timeline with groups, tracks and sources, connects the
 * engine's front end, appends a back end to the group output pins and calls runToEnd; renderClip
 * walks that whole path in one call. Outputs are then read in two ways: ffmpeg and ffprobe run as
 * commands whose output is captured and split up here, while aviStreamHeaders parses the stored
 * bytes itself. The back-end builders take the graph and its pins from the engine, so they come
 * after connectFrontEnd.
 */
#include "platform/media/tests/media_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "tests/support/fixture_clips.h"

namespace kvn::media::test {

using kvn::test::runCommand;
using kvn::test::shellQuote;

PassThroughProbe::PassThroughProbe(const Guid& classId, std::string name)
    : Filter(classId, std::move(name)) {
  // The order of the two pins is fixed: offeredTypes reads the input as pinAt(0), and samples and
  // the end of stream leave through pinAt(1).
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "In"));
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Out"));
}

HResult PassThroughProbe::checkInputType(const Pin&, const MediaType&) const {
  return kOk;
}

// The output offers exactly the type its input was connected with, so the input has to be
// connected first; before that, and for the input pin, the list is empty.
std::vector<MediaType> PassThroughProbe::offeredTypes(const Pin& pin) const {
  MediaType t;
  if (pin.direction() == PinDirection::Output &&
      succeeded(const_cast<PassThroughProbe*>(this)->pinAt(0).connectionMediaType(&t))) {
    return {t};
  }
  return {};
}

// onSample runs before delivery, so a probe sees each sample before the next filter does. The
// result of the delivery goes back to the sender, which keeps a refusal downstream visible
// upstream.
HResult PassThroughProbe::receive(Pin&, const Sample& sample) {
  onSample(sample);
  return deliver(pinAt(1), sample);
}

// Without this hand-over the filters behind the probe would not learn from it that the stream is
// over.
HResult PassThroughProbe::endOfStream(Pin&) {
  return deliverEndOfStream(pinAt(1));
}

// The match is a case-sensitive substring. A matching entry that does not bind is passed over and
// the search goes on, so the result is the first match that yields a filter.
std::shared_ptr<Filter> compressorNamed(const Guid& category, const std::string& part) {
  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  if (devices.createClassEnumerator(category, &list) != kOk)
    return nullptr;
  std::unique_ptr<Moniker> moniker;
  while (list->next(&moniker) == kOk) {
    if (moniker->friendlyName().find(part) != std::string::npos) {
      std::shared_ptr<Filter> filter;
      if (moniker->bindToFilter(&filter) == kOk)
        return filter;
    }
  }
  return nullptr;
}

int compressorRow(const Guid& category, const std::string& part, std::shared_ptr<Filter>* filter) {
  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  if (devices.createClassEnumerator(category, &list) != kOk)
    return -1;
  std::unique_ptr<Moniker> moniker;
  // Rows count every entry of the category, matching or not, from 1 because row 0 is the
  // uncompressed choice: a match on the third entry returns 3. The first name match settles the
  // row, whether or not its filter binds.
  for (int row = 1; list->next(&moniker) == kOk; ++row) {
    if (moniker->friendlyName().find(part) != std::string::npos) {
      if (filter)
        moniker->bindToFilter(filter);
      return row;
    }
  }
  return -1;
}

std::shared_ptr<TimelineGroup> addVideoGroup(Timeline& timeline, int width, int height, int fps) {
  std::shared_ptr<TimelineObject> node;
  timeline.createEmptyNode(TimelineNodeType::Group, &node);
  auto group = std::dynamic_pointer_cast<TimelineGroup>(node);
  // The type is set twice. The first call gives only the major type, and reading it back yields a
  // video format block to edit; the dereference of videoInfo() relies on the group having supplied
  // one.
  MediaType type;
  type.majorType = ids::kMediaTypeVideo;
  group->setMediaType(type);
  group->getMediaType(&type);
  auto info = *type.videoInfo();
  info.bitmap.width = width;
  info.bitmap.height = height;
  info.bitmap.bitCount = 32;
  // Four bytes a pixel leave no row padding, so the size is a plain product: 160 x 120 gives 76800
  // bytes, which is also the fixed sample size below.
  info.bitmap.sizeImage = static_cast<uint32_t>(width * height * 4);
  type.setVideoInfo(info);
  type.subtype = ids::kSubtypeArgb32;
  type.fixedSizeSamples = true;
  type.sampleSize = info.bitmap.sizeImage;
  EXPECT_EQ(group->setMediaType(type), kOk);
  EXPECT_EQ(group->setOutputFps(fps), kOk);
  EXPECT_EQ(timeline.addGroup(group), kOk);
  return group;
}

std::shared_ptr<TimelineGroup> addAudioGroup(Timeline& timeline, int channels, int rate) {
  std::shared_ptr<TimelineObject> node;
  timeline.createEmptyNode(TimelineNodeType::Group, &node);
  auto group = std::dynamic_pointer_cast<TimelineGroup>(node);
  EXPECT_EQ(group->setMediaType(pcmMediaType(channels, rate)), kOk);
  EXPECT_EQ(timeline.addGroup(group), kOk);
  return group;
}

std::shared_ptr<TimelineTrack> addTrack(TimelineGroup& group) {
  auto track = std::make_shared<TimelineTrack>();
  EXPECT_EQ(group.vTrackInsBefore(track, 0), kOk);
  return track;
}

std::shared_ptr<TimelineSource> addSource(TimelineTrack& track, const std::string& path,
                                          double start, double stop, double mediaStart,
                                          double mediaStop, StretchMode mode) {
  auto source = std::make_shared<TimelineSource>();
  EXPECT_EQ(source->setMediaName(path), kOk);
  EXPECT_EQ(source->setStartStop(start, stop), kOk);
  // A negative mediaStop leaves both media times unset, so mediaStart is ignored as well.
  if (mediaStop >= 0) {
    EXPECT_EQ(source->setMediaTimes(mediaStart, mediaStop), kOk);
  }
  source->setStretchMode(mode);
  EXPECT_EQ(track.srcAdd(source), kOk);
  return source;
}

// Entry i of codecs belongs to output group i, and the length of the list decides how many groups
// are connected. A null entry sends that group to the multiplexer uncompressed. The first failed
// connection ends the build and leaves the filters added so far in the graph.
HResult buildAviBackEnd(RenderEngine& engine, const std::vector<std::shared_ptr<Filter>>& codecs,
                        const std::string& output) {
  std::shared_ptr<FilterGraph> graph;
  HResult hr = engine.getFilterGraph(&graph);
  if (failed(hr))
    return hr;
  std::shared_ptr<Filter> mux, writer;
  createFilter(ids::kAviMux, &mux);
  createFilter(ids::kFileWriter, &writer);
  graph->addFilter(mux, "QXAvi Mux Filter");
  for (size_t i = 0; i < codecs.size(); ++i) {
    std::shared_ptr<Pin> pin;
    if (failed(hr = engine.getGroupOutputPin(static_cast<int>(i), &pin)))
      return hr;
    if (codecs[i]) {
      graph->addFilter(codecs[i], i == 0 ? "QXVideo Compressor" : "QXAudio Compressor");
      if (failed(hr = graph->connect(*pin, *codecs[i]->findPin(PinDirection::Input))))
        return hr;
      // From here on pin stands for the compressor's output, so the connection to the multiplexer
      // is the same with and without a codec.
      pin = codecs[i]->findPin(PinDirection::Output);
    }
    // The flag asks for an input that is still free, so each group gets its own.
    if (failed(hr = graph->connectDirect(*pin, *mux->findPin(PinDirection::Input, true)))) {
      return hr;
    }
  }
  graph->addFilter(writer, "QXFile Writer");
  writer->control<FileSinkControl>()->setFileName(output);
  return graph->connectDirect(*mux->findPin(PinDirection::Output),
                              *writer->findPin(PinDirection::Input));
}

// Only group 0 is written; a null codec connects the group's own output straight to the WAV
// writer.
HResult buildWavBackEnd(RenderEngine& engine, const std::shared_ptr<Filter>& codec,
                        const std::string& output) {
  std::shared_ptr<FilterGraph> graph;
  HResult hr = engine.getFilterGraph(&graph);
  if (failed(hr))
    return hr;
  std::shared_ptr<Filter> wav, writer;
  if (failed(hr = createFilter(ids::kWavWriter, &wav)))
    return hr;
  createFilter(ids::kFileWriter, &writer);
  graph->addFilter(wav, "QXWavDest2 Filter");
  std::shared_ptr<Pin> pin;
  if (failed(hr = engine.getGroupOutputPin(0, &pin)))
    return hr;
  if (codec) {
    graph->addFilter(codec, "QXAudio Compressor");
    if (failed(hr = graph->connect(*pin, *codec->findPin(PinDirection::Input))))
      return hr;
    pin = codec->findPin(PinDirection::Output);
  }
  if (failed(hr = graph->connectDirect(*pin, *wav->findPin(PinDirection::Input))))
    return hr;
  graph->addFilter(writer, "QXFile Writer");
  writer->control<FileSinkControl>()->setFileName(output);
  return graph->connectDirect(*wav->findPin(PinDirection::Output),
                              *writer->findPin(PinDirection::Input));
}

// Returns -1 when the graph does not start and -2 when no end comes within 120 seconds. Without a
// clock, samples are not held back to their presentation times, so a render takes only as long as
// the work does.
long runToEnd(FilterGraph& graph) {
  graph.removeClock();
  if (graph.run() != kOk)
    return -1;
  long code = 0;
  if (graph.waitForCompletion(120'000, &code) != kOk)
    code = -2;
  // The graph is stopped after a timeout too, so it is not left running for the caller.
  graph.stop();
  return code;
}

long renderClip(const std::string& clip, double seconds, int width, int height,
                const std::string& videoCodec, const std::string& audioCodec,
                const std::string& output) {
  auto timeline = createTimeline();
  // The video group is added first and the audio group second, which makes them groups 0 and 1 and
  // has to match the order of the codec list below. A codec name that matches nothing gives null
  // there, and that stream is then written uncompressed.
  addSource(*addTrack(*addVideoGroup(*timeline, width, height, 25)), clip, 0, seconds, 0, seconds);
  addSource(*addTrack(*addAudioGroup(*timeline, 2, 44100)), clip, 0, seconds, 0, seconds);
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  if (failed(engine->connectFrontEnd()) ||
      failed(buildAviBackEnd(*engine,
                             {compressorNamed(ids::kVideoCompressorCategory, videoCodec),
                              compressorNamed(ids::kAudioCompressorCategory, audioCodec)},
                             output))) {
    return -3;
  }
  std::shared_ptr<FilterGraph> graph;
  engine->getFilterGraph(&graph);
  return runToEnd(*graph);
}

std::string probe(const std::filesystem::path& file, const std::string& streams,
                  const std::string& entries, bool countFrames) {
  std::string out;
  // The nw=1 option drops the section wrappers, leaving the bare key=value lines that valueOf
  // searches. The exit status is not looked at, so a failed query shows up as missing keys.
  runCommand("ffprobe -v error -select_streams " + streams + (countFrames ? " -count_frames" : "") +
                 " -show_entries " + entries + " -of default=nw=1 " + shellQuote(file.string()),
             &out);
  return out;
}

std::string valueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The key must start the line and be followed by the equals sign, so "width" does not match
    // "coded_width=640". The first match wins.
    if (line.rfind(key + "=", 0) == 0)
      return line.substr(key.size() + 1);
  }
  return "";
}

std::vector<std::vector<unsigned char>> decodePictures(const std::filesystem::path& file, int width,
                                                       int height) {
  std::string raw;
  runCommand("ffmpeg -nostdin -v error -i " + shellQuote(file.string()) +
                 " -map 0:v:0 -f rawvideo -pix_fmt bgra -",
             &raw);
  // The raw stream carries no picture boundaries, so width and height must be the file's real size
  // or the cuts fall in the wrong places. At 160 x 120 a picture takes 76800 bytes; an incomplete
  // one at the end is dropped, and a size of zero yields no pictures instead of an endless loop.
  const size_t size = static_cast<size_t>(width) * height * 4;
  std::vector<std::vector<unsigned char>> pictures;
  for (size_t at = 0; size > 0 && at + size <= raw.size(); at += size) {
    pictures.emplace_back(raw.begin() + static_cast<ptrdiff_t>(at),
                          raw.begin() + static_cast<ptrdiff_t>(at + size));
  }
  return pictures;
}

std::vector<int16_t> decodeSamples(const std::filesystem::path& file) {
  std::string raw;
  runCommand("ffmpeg -nostdin -v error -i " + shellQuote(file.string()) +
                 " -map 0:a:0 -f s16le -acodec pcm_s16le -",
             &raw);
  // Channels stay interleaved, so one second of 44.1 kHz stereo gives 88200 values. The copy takes
  // the bytes as they are, which fits a little-endian host.
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

std::vector<std::string> packetHashes(const std::filesystem::path& file) {
  std::string out;
  runCommand("ffmpeg -nostdin -v error -i " + shellQuote(file.string()) +
                 " -map 0:v:0 -c copy -f framemd5 -",
             &out);
  std::vector<std::string> rows;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    // stream, dts, pts, duration, size, hash
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) {
      fields.push_back(cell.substr(cell.find_first_not_of(' ')));
    }
    // Timestamps are left out, so equal packets compare equal wherever they lie: "0, 3, 3, 1,
    // 1234, ab12" becomes "1234,ab12".
    if (fields.size() >= 6)
      rows.push_back(fields[4] + "," + fields[5]);
  }
  return rows;
}

std::string decodeErrors(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file))
    return "no file";
  std::string out;
  const int status = runCommand(
      "ffmpeg -nostdin -v error -xerror -i " + shellQuote(file.string()) + " -f null - 2>&1", &out);
  // Messages count even when the exit status is 0, and a failure without any message still returns
  // a non-empty text, so an empty result means both success and silence.
  return status == 0 || !out.empty() ? out : "exit status " + std::to_string(status);
}

namespace {

// Reads four bytes, lowest first: 2C 01 00 00 gives 300. A read that would pass the end gives 0.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return at + 4 <= b.size()
             ? static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                   static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24
             : 0;
}

// Walks the chunks of [from, to): stream lists open up, "strh" and "strf" fill the headers.
void walkChunks(const std::vector<uint8_t>& b, size_t from, size_t to,
                std::vector<AviStreamHeader>& headers) {
  size_t at = from;
  while (at + 8 <= to) {
    const std::string id(b.begin() + static_cast<ptrdiff_t>(at),
                         b.begin() + static_cast<ptrdiff_t>(at + 4));
    const size_t size = le32(b, at + 4);
    const size_t body = at + 8;
    // A chunk that runs past the range ends the walk. This is also how a file cut at the read
    // limit ends: the large frame list does not fit, and the headers before it are already
    // collected.
    if (body + size > to)
      return;
    if (id == "LIST" && size >= 4) {
      const std::string kind(b.begin() + static_cast<ptrdiff_t>(body),
                             b.begin() + static_cast<ptrdiff_t>(body + 4));
      // The header list holds one stream list for each stream, so the walk descends twice; other
      // lists are skipped whole. The four bytes of the list kind come before its first chunk.
      if (kind == "hdrl" || kind == "strl")
        walkChunks(b, body + 4, body + size, headers);
    } else if (id == "strh" && size >= 48) {
      // The 48 bytes required above cover the last field read here, four bytes at offset 44.
      // Offsets count from the chunk body, after its id and size.
      AviStreamHeader h;
      h.type.assign(b.begin() + static_cast<ptrdiff_t>(body),
                    b.begin() + static_cast<ptrdiff_t>(body + 4));
      h.scale = le32(b, body + 20);
      h.rate = le32(b, body + 24);
      h.length = le32(b, body + 32);
      h.sampleSize = le32(b, body + 44);
      headers.push_back(h);
    } else if (id == "strf" && !headers.empty()) {
      // A format belongs to the stream header read last, so this relies on "strh" coming before
      // its "strf".
      headers.back().format.assign(b.begin() + static_cast<ptrdiff_t>(body),
                                   b.begin() + static_cast<ptrdiff_t>(body + size));
    }
    // Chunks are padded to an even length, and the pad byte is not part of the stored size: a body
    // at 20 with size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
}

}  // namespace

std::vector<AviStreamHeader> aviStreamHeaders(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes;
  // The headers lie before the first frames: 1 MiB is ample.
  bytes.resize(1 << 20);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read; a file that could not be opened leaves no bytes and fails the
  // length check below.
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::vector<AviStreamHeader> headers;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "AVI ", 4) != 0)
    return headers;
  // The first 12 bytes are "RIFF", the file's size field and "AVI ", so the chunks start at 12.
  walkChunks(bytes, 12, bytes.size(), headers);
  return headers;
}

}  // namespace kvn::media::test
