#pragma once
// Engine-private: the compressors the engine offers (an allow-list of libavcodec encoders that
// the AVI writer takes, each checked once by a trial open under a time limit) and the encoders
// behind the compressor filters and the multiplexers.
#include <functional>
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

struct AudioCodecEntry {
  std::string encoder;
  std::string friendlyName;
  std::vector<AudioFormatRow> formats;
};

// The usable compressors, in a stable order; computed once per process (the first caller waits
// for the trial opens; see prepareCodecList to start them early).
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
