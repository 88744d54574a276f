#include "platform/media/media_type.h"

#include <cstring>

#include "platform/media/media_guids.h"

namespace kvn::media {
namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) {
  return static_cast<uint64_t>(get32(p)) | static_cast<uint64_t>(get32(p + 4)) << 32;
}

constexpr size_t kVideoInfoBitmapOffset = 48;

}  // namespace

std::vector<uint8_t> BitmapInfoHeader::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(40);
  put32(out, size);
  put32(out, static_cast<uint32_t>(width));
  put32(out, static_cast<uint32_t>(height));
  put16(out, planes);
  put16(out, bitCount);
  put32(out, compression);
  put32(out, sizeImage);
  put32(out, static_cast<uint32_t>(xPelsPerMeter));
  put32(out, static_cast<uint32_t>(yPelsPerMeter));
  put32(out, clrUsed);
  put32(out, clrImportant);
  return out;
}

std::optional<BitmapInfoHeader> BitmapInfoHeader::fromBytes(const uint8_t* p, size_t n) {
  if (!p || n < 40)
    return std::nullopt;
  BitmapInfoHeader h;
  h.size = get32(p);
  h.width = static_cast<int32_t>(get32(p + 4));
  h.height = static_cast<int32_t>(get32(p + 8));
  h.planes = get16(p + 12);
  h.bitCount = get16(p + 14);
  h.compression = get32(p + 16);
  h.sizeImage = get32(p + 20);
  h.xPelsPerMeter = static_cast<int32_t>(get32(p + 24));
  h.yPelsPerMeter = static_cast<int32_t>(get32(p + 28));
  h.clrUsed = get32(p + 32);
  h.clrImportant = get32(p + 36);
  return h;
}

std::vector<uint8_t> WaveFormatEx::bytes() const {
  std::vector<uint8_t> out;
  put16(out, formatTag);
  put16(out, channels);
  put32(out, samplesPerSec);
  put32(out, avgBytesPerSec);
  put16(out, blockAlign);
  put16(out, bitsPerSample);
  put16(out, static_cast<uint16_t>(extra.size()));
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::optional<WaveFormatEx> WaveFormatEx::fromBytes(const uint8_t* p, size_t n) {
  if (!p || n < 16)
    return std::nullopt;
  WaveFormatEx w;
  w.formatTag = get16(p);
  w.channels = get16(p + 2);
  w.samplesPerSec = get32(p + 4);
  w.avgBytesPerSec = get32(p + 8);
  w.blockAlign = get16(p + 12);
  w.bitsPerSample = get16(p + 14);
  if (n >= 18) {
    const size_t extra = get16(p + 16);
    if (18 + extra <= n)
      w.extra.assign(p + 18, p + 18 + extra);
  }
  return w;
}

WaveFormatEx WaveFormatEx::pcm16(int channels, int samplesPerSec) {
  WaveFormatEx w;
  w.formatTag = 1;
  w.channels = static_cast<uint16_t>(channels);
  w.samplesPerSec = static_cast<uint32_t>(samplesPerSec);
  w.bitsPerSample = 16;
  w.blockAlign = static_cast<uint16_t>(16 * channels / 8);
  w.avgBytesPerSec = w.blockAlign * w.samplesPerSec;
  return w;
}

std::optional<VideoInfoHeader> MediaType::videoInfo() const {
  if (formatType != ids::kFormatVideoInfo || format.size() < kVideoInfoBitmapOffset + 40) {
    return std::nullopt;
  }
  VideoInfoHeader v;
  v.bitRate = get32(format.data() + 32);
  v.bitErrorRate = get32(format.data() + 36);
  v.avgTimePerFrame = static_cast<int64_t>(get64(format.data() + 40));
  v.bitmap = *BitmapInfoHeader::fromBytes(format.data() + kVideoInfoBitmapOffset, 40);
  return v;
}

void MediaType::setVideoInfo(const VideoInfoHeader& info) {
  std::vector<uint8_t> out(32, 0);  // source and target rectangles: whole picture
  put32(out, info.bitRate);
  put32(out, info.bitErrorRate);
  put64(out, static_cast<uint64_t>(info.avgTimePerFrame));
  const auto bmp = info.bitmap.bytes();
  out.insert(out.end(), bmp.begin(), bmp.end());
  formatType = ids::kFormatVideoInfo;
  format = std::move(out);
}

std::optional<WaveFormatEx> MediaType::waveFormat() const {
  if (formatType != ids::kFormatWaveFormatEx)
    return std::nullopt;
  return WaveFormatEx::fromBytes(format.data(), format.size());
}

void MediaType::setWaveFormat(const WaveFormatEx& wave) {
  formatType = ids::kFormatWaveFormatEx;
  format = wave.bytes();
}

bool MediaType::isVideo() const {
  return majorType == ids::kMediaTypeVideo;
}
bool MediaType::isAudio() const {
  return majorType == ids::kMediaTypeAudio;
}

bool MediaType::sameAs(const MediaType& o) const {
  return majorType == o.majorType && subtype == o.subtype && formatType == o.formatType &&
         format == o.format;
}

bool MediaType::matches(const MediaType& p) const {
  return (p.majorType.isNull() || p.majorType == majorType) &&
         (p.subtype.isNull() || p.subtype == subtype) &&
         (p.formatType.isNull() || p.formatType == formatType);
}

MediaType pcmMediaType(int channels, int samplesPerSec) {
  MediaType t;
  t.majorType = ids::kMediaTypeAudio;
  t.subtype = ids::kSubtypePcm;
  const auto wave = WaveFormatEx::pcm16(channels, samplesPerSec);
  t.fixedSizeSamples = true;
  t.sampleSize = wave.blockAlign;
  t.setWaveFormat(wave);
  return t;
}

}  // namespace kvn::media
