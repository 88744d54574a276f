#pragma once
// The bitmap header and wave format that AVI streams carry are the media engine's own records
// (platform/media/media_type.h); this adds what the AVI layer needs beside them. A packed bitmap
// is one block holding the 40-byte header, its colour table and its pixel rows, bottom row first.
#include <cstddef>
#include <cstdint>

#include "platform/media/media_type.h"

namespace kvn::avifile {

using BitmapInfoHeader = media::BitmapInfoHeader;
using WaveFormat = media::WaveFormatEx;

inline constexpr size_t kBitmapHeaderSize = 40;
inline constexpr uint32_t kBitmapRgb = 0;  // uncompressed

// Bytes of one pixel row, padded to whole 32-bit words.
inline uint32_t rowSize(const BitmapInfoHeader& h) {
  return (uint32_t(h.bitCount) * uint32_t(h.width) + 31) / 32 * 4;
}
// The header at the start of a packed bitmap of at least kBitmapHeaderSize bytes.
inline BitmapInfoHeader headerOf(const uint8_t* packed) {
  return *BitmapInfoHeader::fromBytes(packed, kBitmapHeaderSize);
}

}  // namespace kvn::avifile
