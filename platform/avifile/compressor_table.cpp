#include "platform/avifile/internal/compressor_table.h"

#include "platform/avifile/avifile.h"
#include "platform/avifile/compress_options.h"
#include "platform/avifile/internal/ffmpeg_owners.h"

namespace kvn::avifile::internal {
namespace {

// B-frames are never used: AVI keeps no presentation times. Encoders known to hang, to need a
// device or to take fixed frame sizes only are not listed.
const CompressorEntry kEntries[] = {
    {"MPEG-4 Part 2 video (XVID)", fourCC('X', 'V', 'I', 'D'), "mpeg4", "yuv420p", false},
    {"MPEG-4 video, version 2 (MP42)", fourCC('M', 'P', '4', '2'), "msmpeg4v2", "yuv420p", false},
    {"MPEG-4 video, version 3 (DIV3)", fourCC('D', 'I', 'V', '3'), "msmpeg4", "yuv420p", false},
    {"Motion JPEG (MJPG)", fourCC('M', 'J', 'P', 'G'), "mjpeg", "yuvj420p", false},
    {"H.264 video (H264)", fourCC('H', '2', '6', '4'), "libx264", "yuv420p", false},
    {"Huffman lossless video (HFYU)", fourCC('H', 'F', 'Y', 'U'), "huffyuv", "yuv422p", true},
};

}  // namespace

std::vector<CompressorEntry> availableCompressors() {
  std::vector<CompressorEntry> out;
  for (const CompressorEntry& e : kEntries)
    if (avcodec_find_encoder_by_name(e.encoder))
      out.push_back(e);
  return out;
}

const CompressorEntry* compressorFor(uint32_t handler) {
  for (const CompressorEntry& e : kEntries)
    if (e.handler == handler)
      return avcodec_find_encoder_by_name(e.encoder) ? &e : nullptr;
  return nullptr;
}

}  // namespace kvn::avifile::internal

namespace kvn::avifile {

std::vector<VideoCompressor> videoCompressors() {
  std::vector<VideoCompressor> out;
  for (const internal::CompressorEntry& e : internal::availableCompressors())
    out.push_back({e.name, e.handler});
  return out;
}

CompressOptions optionsFor(uint32_t handler, int32_t quality, int32_t keyFrameEvery) {
  CompressOptions options;
  options.handler = handler;
  options.quality = quality;
  options.keyFrameEvery = keyFrameEvery;
  if (const internal::CompressorEntry* e = internal::compressorFor(handler)) {
    const std::string encoder = e->encoder;
    options.parms.assign(encoder.begin(), encoder.end());
  }
  return options;
}

void saveOptionsFree(CompressOptions* options) {
  if (options)
    options->parms.clear();
}

HResult makeCompressedStream(std::shared_ptr<AviStream>* out,
                             const std::shared_ptr<AviStream>& stream,
                             const CompressOptions& options) {
  if (!out || !stream)
    return kErrBadParam;
  out->reset();
  return stream->makeCompressed(options, out);
}

}  // namespace kvn::avifile
