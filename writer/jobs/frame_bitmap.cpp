#include "writer/jobs/frame_bitmap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/media/media_type.h"

namespace kvn::writer {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Bytes of colour table or masks after the header (T).
uint32_t tableBytes(const media::BitmapInfoHeader& h) {
  const uint32_t colours = h.clrUsed != 0 ? h.clrUsed : (h.bitCount <= 8 ? 1u << h.bitCount : 0);
  switch (h.compression) {
    case 0:  // uncompressed
      return (h.bitCount <= 8 || h.clrUsed != 0) ? 4 * colours : 0;
    case 1:  // run-length 8
    case 2:  // run-length 4
      return 4 * colours;
    case 3:  // bit fields
      return 12 + 4 * h.clrUsed;
    default:
      return 0;
  }
}

// Pixel bytes (S): the header's image size, or rows padded to 4 bytes for uncompressed frames.
uint32_t pixelBytes(const media::BitmapInfoHeader& h) {
  if (h.sizeImage != 0)
    return h.sizeImage;
  const uint32_t stride = ((static_cast<uint32_t>(std::abs(h.width)) * h.bitCount + 31) / 32) * 4;
  return stride * static_cast<uint32_t>(std::abs(h.height));
}

}  // namespace

int write_frame_bitmap(const std::string& path, const std::vector<uint8_t>& packed) {
  const auto header = media::BitmapInfoHeader::fromBytes(packed.data(), packed.size());
  if (!header)
    return -1;
  const uint32_t t = tableBytes(*header);
  uint32_t s = pixelBytes(*header);
  if (packed.size() < 40 + t)
    return -1;
  s = std::min<uint32_t>(s, static_cast<uint32_t>(packed.size() - 40 - t));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return -1;
  std::vector<uint8_t> fileHeader;
  put16(fileHeader, 0x4D42);  // "BM"
  put32(fileHeader, 14 + 40 + t + s);
  put32(fileHeader, 0);
  put32(fileHeader, 14 + 40 + t);
  const bool written =
      std::fwrite(fileHeader.data(), 1, fileHeader.size(), file) == fileHeader.size() &&
      std::fwrite(packed.data(), 1, 40 + t + s, file) == 40 + t + s && std::fflush(file) == 0;
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;  // a full disk may show only here
  if (!written)
    errno = writeError;
  return written && closed ? 0 : -1;
}

}  // namespace kvn::writer
