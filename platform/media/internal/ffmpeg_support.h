#pragma once
// Engine-private: RAII owners of FFmpeg objects, the samples that travel between filters and the
// stream details a media type carries inside the engine.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/ffmpeg/owners.h"
#include "platform/media/errors.h"
#include "platform/media/media_type.h"

namespace kvn::media {

inline constexpr int64_t kUnitsPerSecond = 10'000'000;
inline constexpr AVRational kUnitTimeBase{1, 10'000'000};

using kvn::ffmpeg::CodecContextPtr;
using kvn::ffmpeg::FifoPtr;
using kvn::ffmpeg::FramePtr;
using kvn::ffmpeg::InputPtr;
using kvn::ffmpeg::PacketPtr;
using kvn::ffmpeg::ParametersPtr;
using kvn::ffmpeg::SwrPtr;
using kvn::ffmpeg::SwsPtr;

inline FramePtr makeFrame() {
  return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket() {
  return PacketPtr(av_packet_alloc());
}

// What the engine knows about the stream behind a media type.
struct StreamDetails {
  ParametersPtr parameters;  // codec parameters (compressed streams; raw for uncompressed)
  AVRational timeBase{1, 25};
  AVRational frameRate{0, 1};
  std::string path;  // file behind a file source's stream
  int initialPadding = 0;
};
std::shared_ptr<StreamDetails> copyDetails(const AVCodecParameters* parameters, AVRational timeBase,
                                           AVRational frameRate);

// A sample: an uncompressed frame (video in the connection's pixel layout, audio interleaved
// signed 16-bit) with `time` in 100 ns units, or a compressed packet in `timeBase` units.
struct Sample {
  const AVFrame* frame = nullptr;
  const AVPacket* packet = nullptr;
  AVRational timeBase{1, 10'000'000};
  int64_t time = 0;
};

// Opens a media file for reading; reading gives up (not hangs) once `deadline` has passed or
// `abort` is set. kFileNotFound, kBadFile or kUnknownFileType on failure.
class InputFile {
 public:
  HResult open(const std::string& path, std::chrono::seconds openLimit = std::chrono::seconds(10));
  AVFormatContext* context() const { return input_.get(); }
  void close() { input_.reset(); }
  void setAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }
  // Restarts the time limit for the next blocking read.
  void armDeadline(std::chrono::seconds limit);

 private:
  static int interrupted(void* self);
  InputPtr input_;
  const std::atomic<bool>* abort_ = nullptr;
  std::chrono::steady_clock::time_point deadline_{};
};

// The code of a failed libavformat write or open: the file system's reason (no space left, no
// such folder, ...) when the error carries one, else `otherwise`.
HResult writeFailureOf(int averror, HResult otherwise);

// Pixel format of an uncompressed video subtype (BGRA for RGB32/ARGB32, BGR24 for RGB24).
AVPixelFormat pixelFormatOf(const MediaType& type);
// Uncompressed video media type of the given subtype and size, bottom-up bitmap header.
MediaType uncompressedVideoType(const Guid& subtype, int width, int height, int64_t frameTime);
// The frame rate of a video media type: the one its stream details carry, else the rate its
// average frame time stands for. A frame time is cut to whole 100 ns, so 30 fps comes as 333333
// and 29.97 fps as 333667: those are taken back as 30/1 and 30000/1001, never as 10000000/333333.
AVRational frameRateOf(const MediaType& type);
// Stream details that tell only a video stream's frame rate (uncompressed pictures).
std::shared_ptr<StreamDetails> frameRateDetails(AVRational frameRate);

// Frame size of a video media type (absolute height), {0,0} when unknown.
std::pair<int, int> frameSizeOf(const MediaType& type);

// The four-character code or wave format tag of a codec in a RIFF tag table.
uint32_t riffTag(const AVCodecTag* table, AVCodecID id);

// Media type describing a compressed or decoded stream of a file (as the media detector and
// the decoder report it).
MediaType mediaTypeOfStream(const AVStream* stream);

// `frame` in `format` at the same size: the frame itself when it already is, else converted
// into `converted` (kept between calls with `scaler`). Null when it cannot be converted.
const AVFrame* frameInFormat(const AVFrame* frame, AVPixelFormat format, SwsPtr& scaler,
                             FramePtr& converted);

// Quiets FFmpeg's log output once per process.
void quietFfmpegLog();

}  // namespace kvn::media
