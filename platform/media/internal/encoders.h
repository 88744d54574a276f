#pragma once
// Engine-private: the compressors the engine offers (an allow-list of libavcodec encoders that
// the AVI writer takes, each checked once by a trial open under a time limit) and the encoders
// behind the compressor filters and the multiplexers.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

struct VideoCodecEntry {
  std::string encoder;       // libavcodec encoder name
  std::string friendlyName;  // what the picker lists
  uint32_t fourCc = 0;       // codec tag written into the AVI
  int caps = 0;              // CompressionCaps bits
  AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
};

struct AudioFormatRow {
  int channels = 2;
  int sampleRate = 44100;
  int bitRate = 0;    // bits per second; 0 for codecs of a fixed rate
  WaveFormatEx wave;  // what the encoder writes for the row, learnt by its trial open
};

// The format rows an audio encoder really takes, each with the wave format its trial open
// writes, in the order of the candidate rows. Listing the encoder needs only to know that one
// row opens; the others are opened the first time the rows are asked for (a job that writes
// PCM never waits for them). Thread-safe.
class AudioFormatRows {
 public:
  AudioFormatRows(std::string encoder, std::vector<AudioFormatRow> candidates);
  // Whether any candidate row opens: opens them in turn up to the first that does. Called once,
  // before the rows are shared.
  bool anyOpens();
  // Every row that opens; the first call opens the candidates after that first one.
  const std::vector<AudioFormatRow>& rows();

 private:
  // Opens candidate i; its wave format on success.
  std::optional<AudioFormatRow> open(size_t i) const;
  std::string encoder_;
  std::vector<AudioFormatRow> candidates_;
  size_t next_ = 0;  // the first candidate not yet tried by anyOpens
  std::vector<AudioFormatRow> taken_;
  std::once_flag rest_;
};

struct AudioCodecEntry {
  std::string encoder;
  std::string friendlyName;
  std::shared_ptr<AudioFormatRows> formatRows;  // shared by every copy of the entry
  const std::vector<AudioFormatRow>& formats() const { return formatRows->rows(); }
};

// The usable compressors, in a stable order; computed once per process (the first caller waits
// for the trial opens; see prepareCategory to start them early).
const std::vector<VideoCodecEntry>& videoCodecs();
const std::vector<AudioCodecEntry>& audioCodecs();

using PacketSink = std::function<HResult(AVPacket* packet)>;

// The picture size a compressor writes for a wanted size: codecs with shared chroma samples
// take even sizes only, so an odd width or height loses its last column or row.
std::pair<int, int> encodableSize(const VideoCodecEntry& entry, int width, int height);

class VideoEncoder {
 public:
  // quality 0..1 (1 = best); keyFrames: a key frame every that many frames.
  HResult open(const VideoCodecEntry& entry, int width, int height, AVRational frameRate,
               double quality, int keyFrames);
  // Encodes a frame of any picture layout as output frame number `index`; null flushes. Packets
  // carry times in 1/frameRate units.
  HResult encode(const AVFrame* frame, int64_t index, const PacketSink& sink);
  AVCodecContext* context() const { return context_.get(); }

 private:
  HResult drain(const PacketSink& sink);
  CodecContextPtr context_;
  SwsPtr scaler_;
  FramePtr picture_;
  int qscale_ = 0;
};

class AudioEncoder {
 public:
  // Encodes signed 16-bit interleaved input of inChannels/inRate into the row's format.
  HResult open(const std::string& encoder, const AudioFormatRow& row, int inChannels, int inRate);
  // Packets carry times in 1/sampleRate units, the encoder's priming delay taken out.
  HResult encode(const int16_t* samples, int count, const PacketSink& sink);
  HResult flush(const PacketSink& sink);
  AVCodecContext* context() const { return context_.get(); }

 private:
  HResult sendFrames(bool final, const PacketSink& sink);
  HResult drain(const PacketSink& sink);
  CodecContextPtr context_;
  SwrPtr resampler_;
  FifoPtr fifo_;
  int inChannels_ = 0;
  int64_t nextPts_ = 0;
  int frameSize_ = 0;
};

// The wave format of an opened audio encoder's output.
WaveFormatEx waveFormatOfEncoder(const AVCodecContext* context);

}  // namespace kvn::media
