#pragma once
// Compression options of a video stream: the compressor (its four-character code), quality and
// key-frame rate, chosen by the user in the compression options dialog or set by code. Options
// carry codec parameters only when a compressor was chosen: "Full Frames (Uncompressed)" leaves
// them empty.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/avifile/avifile.h"
#include "platform/win32ui/types.h"

namespace kvn::avifile {

struct CompressOptions {
  uint32_t type = kStreamTypeVideo;
  uint32_t handler = 0;        // compressor's four-character code; 0 for full frames
  int32_t keyFrameEvery = 0;   // 0: the compressor's default
  int32_t quality = 7500;      // 0 to 10000
  std::vector<uint8_t> parms;  // codec parameters; empty when no compressor was chosen
};

// A compressor the dialog offers and compressed streams take.
struct VideoCompressor {
  std::string name;  // shown in the dialog
  uint32_t handler;  // four-character code written in the stream header
};
// The compressors that open on this machine, in a stable order.
std::vector<VideoCompressor> videoCompressors();
// Options choosing a compressor by its code (codec parameters filled in); for code and tests.
CompressOptions optionsFor(uint32_t handler, int32_t quality = 7500, int32_t keyFrameEvery = 0);

// Shows the modal compression options dialog for one video stream, owned by `owner` (may be
// null), starting from `options`. True and the choice in `options` on OK; false on Cancel.
bool saveOptions(win32ui::HWND owner, CompressOptions* options);
// Frees what the dialog allocated in the options (clears the codec parameters).
void saveOptionsFree(CompressOptions* options);

// A compressed stream on a video stream of a file opened for writing. Its format must be set
// (setFormat) with the 24-bit bitmap header of the frames that will be written.
HResult makeCompressedStream(std::shared_ptr<AviStream>* out,
                             const std::shared_ptr<AviStream>& stream,
                             const CompressOptions& options);

}  // namespace kvn::avifile
