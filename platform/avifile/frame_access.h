#pragma once
// Frame access: the frames of a readable video stream, decoded and given as packed bitmaps in
// the default format: a 40-byte header (24 bits, uncompressed, image size set, bottom row first)
// followed by the pixel rows (blue, green, red; rows padded to 32-bit words). Frames are found by
// sample number; forward steps decode on, other jumps seek to the key frame before.
#include <cstdint>

#include "platform/avifile/avifile.h"

namespace kvn::avifile {

class FrameAccess {
 public:
  virtual ~FrameAccess() = default;
  // The frame at `sample` as a packed bitmap, valid until the next call or the object's end;
  // nullptr when it cannot be decoded or lies outside the stream.
  virtual const uint8_t* getFrame(int32_t sample) = 0;
};

// Opens frame access on a video stream of a file opened for reading.
HResult getFrameOpen(const std::shared_ptr<AviStream>& stream, std::unique_ptr<FrameAccess>* out);

}  // namespace kvn::avifile
