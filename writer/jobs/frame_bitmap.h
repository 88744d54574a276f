#pragma once
// The frame bitmap file: a packed frame (a 40-byte bitmap info header, its colour table or masks,
// then the bottom-up pixel rows) written as a BMP file: the 14-byte file header, the info header,
// the table and the pixels. The file is created when missing.
#include <cstdint>
#include <string>
#include <vector>

namespace kvn::writer {

// 0, or -1 when the file cannot be opened for writing (nothing is written then), cannot be
// written whole (errno tells why: a full disk ...) or the frame is shorter than its header says.
int write_frame_bitmap(const std::string& path, const std::vector<uint8_t>& packed);

}  // namespace kvn::writer
