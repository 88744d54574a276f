#pragma once
// Helpers of the media engine tests: building the graphs the writer's jobs build, running them
// to their end, and reading outputs back with the ffmpeg tools.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/device_enumerator.h"
#include "platform/media/filter_graph.h"
#include "platform/media/render_engine.h"
#include "platform/media/timeline.h"

namespace kvn::media::test {

// A filter of the tests' own placed between two others: takes any type, offers what came in,
// and passes every sample on unchanged after calling onSample (on the streaming thread).
class PassThroughProbe : public Filter {
 public:
  PassThroughProbe(const Guid& classId, std::string name);

 protected:
  virtual void onSample(const Sample& sample) = 0;
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;
};

// The compressor of a category whose friendly name contains `part`; null when none.
std::shared_ptr<Filter> compressorNamed(const Guid& category, const std::string& part);
// Row of that compressor in the writer's pickers, where compressors follow "UNCOMPRESSED" (row 0)
// in the engine's order; -1 when none. `filter`, when given, receives the compressor.
int compressorRow(const Guid& category, const std::string& part,
                  std::shared_ptr<Filter>* filter = nullptr);

// A video group of the size and rate, or a PCM audio group, added to the timeline.
std::shared_ptr<TimelineGroup> addVideoGroup(Timeline& timeline, int width, int height, int fps);
std::shared_ptr<TimelineGroup> addAudioGroup(Timeline& timeline, int channels, int rate);
// A track inserted at priority 0 of the group.
std::shared_ptr<TimelineTrack> addTrack(TimelineGroup& group);
// A source of `path` at [start, stop) of the timeline showing media [mediaStart, mediaStop)
// (media times left unset when mediaStop < 0).
std::shared_ptr<TimelineSource> addSource(TimelineTrack& track, const std::string& path,
                                          double start, double stop, double mediaStart = 0,
                                          double mediaStop = -1,
                                          StretchMode mode = StretchMode::Stretch);

// Appends the AVI back end: optional compressors per group, the multiplexer and a file writer.
HResult buildAviBackEnd(RenderEngine& engine, const std::vector<std::shared_ptr<Filter>>& codecs,
                        const std::string& output);
// Appends the WAV back end for group 0: optional compressor, WAV writer, file writer.
HResult buildWavBackEnd(RenderEngine& engine, const std::shared_ptr<Filter>& codec,
                        const std::string& output);

// Renders [0, seconds) of a clip's picture (w x h, 25 fps) and sound (stereo 44.1 kHz) into an
// AVI through the compressors whose names contain the given parts; the ending event code, or
// -3 when the graph could not be built.
long renderClip(const std::string& clip, double seconds, int width, int height,
                const std::string& videoCodec, const std::string& audioCodec,
                const std::string& output);

// Runs the graph without a clock until it ends (generous limit); the ending event code.
long runToEnd(FilterGraph& graph);

// Output of an ffprobe entry query on the first stream of a kind ("v" or "a"), e.g.
// "stream=width,height": one "key=value" per line.
std::string probe(const std::filesystem::path& file, const std::string& streams,
                  const std::string& entries, bool countFrames = false);
// The value of `key` in probe output; empty when absent.
std::string valueOf(const std::string& probeOutput, const std::string& key);

// Decodes every picture of the first video stream as BGRA of its own size.
std::vector<std::vector<unsigned char>> decodePictures(const std::filesystem::path& file, int width,
                                                       int height);
// Decodes the first audio stream as signed 16-bit samples at its own rate and channels.
std::vector<int16_t> decodeSamples(const std::filesystem::path& file);
// Stream-copied packets of the first video stream as ffmpeg hashes them: "size,hash" rows.
std::vector<std::string> packetHashes(const std::filesystem::path& file);

// Decodes every stream of the file to nothing; what the decoder complained of (empty when the
// file decoded cleanly, "no file" when there is none).
std::string decodeErrors(const std::filesystem::path& file);

// A stream header of an AVI file as stored ("strh" and the format "strf" after it).
struct AviStreamHeader {
  std::string type;  // "vids" or "auds"
  uint32_t scale = 0;
  uint32_t rate = 0;
  uint32_t length = 0;
  uint32_t sampleSize = 0;
  std::vector<uint8_t> format;
};
// The stream headers of an AVI file in stream order; empty when it is no AVI file.
std::vector<AviStreamHeader> aviStreamHeaders(const std::filesystem::path& file);

}  // namespace kvn::media::test
