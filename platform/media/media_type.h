#pragma once
// MediaType: what flows over a pin connection: major type, subtype, sample properties and a
// format block. The format block holds the bytes of a video info header (two rectangles, bit
// rate, bit error rate, average frame time, then a 40-byte bitmap info header) or of a wave
// format record (18 bytes and its extra bytes), little-endian, as files store them.
// `details` carries the engine's own stream description (codec parameters) between its filters;
// callers copy it along and never look inside.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media/guid.h"

namespace kvn::media {

struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom-up rows
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = 0;  // 0 = uncompressed RGB, else a four-character code
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;

  std::vector<uint8_t> bytes() const;  // the 40 bytes
  static std::optional<BitmapInfoHeader> fromBytes(const uint8_t* data, size_t size);
};

struct VideoInfoHeader {
  int64_t avgTimePerFrame = 0;  // 100 ns units
  uint32_t bitRate = 0;
  uint32_t bitErrorRate = 0;
  BitmapInfoHeader bitmap;
};

struct WaveFormatEx {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<uint8_t> extra;  // its size is the record's extra-byte count

  std::vector<uint8_t> bytes() const;  // 18 + extra bytes
  static std::optional<WaveFormatEx> fromBytes(const uint8_t* data, size_t size);
  // 16-bit PCM with the block alignment and byte rate that follow from channels and rate.
  static WaveFormatEx pcm16(int channels, int samplesPerSec);
};

struct StreamDetails;  // engine-private

struct MediaType {
  Guid majorType;
  Guid subtype;
  bool fixedSizeSamples = false;
  bool temporalCompression = false;
  uint32_t sampleSize = 0;
  Guid formatType;
  std::vector<uint8_t> format;
  std::shared_ptr<const StreamDetails> details;

  std::optional<VideoInfoHeader> videoInfo() const;  // when the format block is a video info
  void setVideoInfo(const VideoInfoHeader& info);    // sets format type and block
  std::optional<WaveFormatEx> waveFormat() const;
  void setWaveFormat(const WaveFormatEx& wave);

  bool isVideo() const;
  bool isAudio() const;
  // Same major type, subtype, format type and format block (details are not compared).
  bool sameAs(const MediaType& other) const;
  // Every non-null Guid of `pattern` equals ours (a partial type as a grabber is given).
  bool matches(const MediaType& pattern) const;
};

// 16-bit PCM media type for a wave format (fixed-size samples of one block).
MediaType pcmMediaType(int channels, int samplesPerSec);

}  // namespace kvn::media
