#pragma once
// Layer-private: the video compressors offered, with the FFmpeg encoder and pixel layout behind
// each four-character code.
#include <cstdint>
#include <vector>

namespace kvn::avifile::internal {

struct CompressorEntry {
  const char* name;
  uint32_t handler;
  const char* encoder;      // FFmpeg encoder name
  const char* pixelFormat;  // FFmpeg pixel format name the encoder is fed
  bool lossless;            // quality does not apply
};

// Every known entry, in the order the dialog shows them; entries whose encoder is missing on
// this machine are left out.
std::vector<CompressorEntry> availableCompressors();
// The entry for a code among the available ones; nullptr when there is none.
const CompressorEntry* compressorFor(uint32_t handler);

}  // namespace kvn::avifile::internal
