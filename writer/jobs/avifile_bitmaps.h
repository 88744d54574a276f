#pragma once
// Pictures of the AVIFile engine: the logo loaded from a bitmap file, a picture turned into a
// packed bitmap (a 40-byte header, the colour table for 8 bits or fewer, then the pixel rows,
// bottom row first), and a packed 24-bit frame turned back into a picture to draw on.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace kvn::writer {

// The bitmap file at its own size; a null image when it cannot be read as a bitmap.
QImage load_logo_bitmap(const std::string& path);

// The picture as a packed bitmap of `bitCount` bits (8, 24 or 32): header with the
// picture's width and height, 1 plane, uncompressed, image size = row size x height, colour
// count 2^bitCount for 8 bits or fewer and 0 above. Empty for a null picture, another bit count,
// or when memory runs out.
std::vector<uint8_t> bitmap_to_packed_dib(const QImage& picture, int bitCount);

// A packed uncompressed 24-bit frame as a picture; a null image for any other frame.
QImage packed_dib_to_image(const uint8_t* packed, size_t size);

}  // namespace kvn::writer
