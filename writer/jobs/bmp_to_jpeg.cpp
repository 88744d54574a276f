#include "writer/jobs/bmp_to_jpeg.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace kvn::writer {

namespace {

// A picture read from a BMP file: top-down rows of RGB triples.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<JSAMPLE> rgb;
};

uint32_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8;
}
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

// The reader of 8-bit colour-mapped and 24-bit uncompressed bitmaps; false for anything else.
bool readBmp(const std::vector<uint8_t>& file, RgbPicture* picture) {
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
    return false;
  const uint32_t pixelsAt = le32(file, 10);
  const uint32_t headerSize = le32(file, 14);
  int64_t width = 0;
  int64_t height = 0;
  uint32_t planes = 0;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint32_t colours = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    width = static_cast<int16_t>(le16(file, 18));
    height = static_cast<int16_t>(le16(file, 20));
    planes = le16(file, 22);
    bits = le16(file, 24);
    entrySize = 3;
  } else if ((headerSize == 40 || headerSize == 64) && file.size() >= 14 + headerSize) {
    width = static_cast<int32_t>(le32(file, 18));
    height = static_cast<int32_t>(le32(file, 22));
    planes = le16(file, 26);
    bits = le16(file, 28);
    compression = le32(file, 30);
    colours = le32(file, 46);
  } else {
    return false;
  }
  if (planes != 1 || compression != 0 || (bits != 8 && bits != 24) || width <= 0 || height == 0 ||
      width > 65500 || std::abs(height) > 65500)
    return false;
  const bool bottomUp = height > 0;
  height = std::abs(height);
  std::vector<uint8_t> palette;
  if (bits == 8) {
    if (colours == 0 || colours > 256)
      colours = 256;
    const size_t tableAt = 14 + headerSize;
    if (file.size() < tableAt + colours * entrySize)
      return false;
    palette.assign(file.begin() + static_cast<std::ptrdiff_t>(tableAt),
                   file.begin() + static_cast<std::ptrdiff_t>(tableAt + colours * entrySize));
  }
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (pixelsAt > file.size() || file.size() - pixelsAt < stride * static_cast<size_t>(height))
    return false;
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int64_t y = 0; y < height; ++y) {
    const size_t fileRow = static_cast<size_t>(bottomUp ? height - 1 - y : y);
    const uint8_t* in = file.data() + pixelsAt + fileRow * stride;
    JSAMPLE* out = picture->rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int64_t x = 0; x < width; ++x, out += 3) {
      const uint8_t* bgr = bits == 24 ? in + x * 3 : nullptr;
      if (bits == 8) {
        const size_t index = in[x];
        if (index >= colours)
          return false;
        bgr = palette.data() + index * entrySize;
      }
      out[0] = bgr[2];
      out[1] = bgr[1];
      out[2] = bgr[0];
    }
  }
  return true;
}

struct QuietErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf back;
};

void errorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<QuietErrorManager*>(info->err)->back, 1);
}
void quietMessage(j_common_ptr) {}

// The library calls, with no C++ object alive across the jump back.
bool compress(const RgbPicture* picture, FILE* output, int quality) {
  jpeg_compress_struct info;
  QuietErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = errorExit;
  errors.base.output_message = quietMessage;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  info.in_color_space = JCS_RGB;
  info.input_components = 3;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, FALSE);
  info.image_width = static_cast<JDIMENSION>(picture->width);
  info.image_height = static_cast<JDIMENSION>(picture->height);
  jpeg_default_colorspace(&info);
  jpeg_stdio_dest(&info, output);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<JSAMPLE*>(picture->rgb.data()) +
        static_cast<size_t>(info.next_scanline) * static_cast<size_t>(picture->width) * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool bmp_to_jpeg(const std::string& bmpPath, const std::string& jpegPath, int quality) {
  std::ifstream input(bmpPath, std::ios::binary);
  if (!input)
    return false;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)),
                                   std::istreambuf_iterator<char>());
  RgbPicture picture;
  if (!readBmp(bytes, &picture))
    return false;
  FILE* output = std::fopen(jpegPath.c_str(), "wb");
  if (!output)
    return false;
  const bool written = compress(&picture, output, quality);
  const bool closed = std::fclose(output) == 0;
  if (!written || !closed) {
    std::error_code error;
    std::filesystem::remove(jpegPath, error);  // a broken JPEG is not left behind as saved
    return false;
  }
  return true;
}

}  // namespace kvn::writer
