#pragma once
// Converts a BMP file (8-bit colour-mapped or 24-bit, uncompressed, one plane, an information
// header of 12, 40 or 64 bytes) into a JPEG file of the given quality with the JPEG library.
// An error inside the library ends the conversion (never the process); what it reports is kept
// quiet. Returns whether the JPEG file was written whole.
#include <string>

namespace kvn::writer {

bool bmp_to_jpeg(const std::string& bmpPath, const std::string& jpegPath, int quality);

}  // namespace kvn::writer
