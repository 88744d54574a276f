#pragma once
// Engine-private: a rectangle of 32-bit BGRA pixels laid into frames that stay in their own
// planar 8-bit YUV layout (4:2:0, 4:2:2, 4:4:4 and their full-range forms), so a logo costs a
// copy of its rectangle, not a conversion of the whole frame to RGB and back. The rectangle is
// converted once, with the colour matrix and range a conversion of the frame's layout uses.
// Luma is copied pixel for pixel; a chroma sample that the rectangle covers only in part (its
// edges at odd offsets, or a mask) mixes the rectangle's colour with the frame's by the share of
// its pixels the rectangle covers, as downsampling a composed RGB frame would.
#include <cstdint>
#include <vector>

#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

class YuvOverlay {
 public:
  // Whether frames of this layout can take an overlay.
  static bool supports(AVPixelFormat format);
  // Two layouts whose chroma planes have the same size (yuv420p and yuvj420p, for example).
  static bool sameChromaSampling(AVPixelFormat a, AVPixelFormat b);

  // The pixels: `bgra` (width x height, `stride` bytes a row), of which those whose `mask`
  // byte is not 0 are laid (an empty mask: all), with their top-left corner at (x, y) of frames
  // of frameWidth x frameHeight in `format`. What lies outside the frame is cut. False when the
  // layout is not supported or the conversion fails.
  bool prepare(const uint8_t* bgra, int stride, int width, int height,
               const std::vector<uint8_t>& mask, int x, int y, int frameWidth, int frameHeight,
               AVPixelFormat format);
  bool prepared() const { return format_ != AV_PIX_FMT_NONE; }
  // Lays the rectangle into a writable frame of the prepared layout and size.
  void apply(AVFrame* frame) const;

 private:
  struct ChromaCell {
    int x = 0, y = 0;     // the sample's place in the chroma planes
    int covered = 0;      // pixels of the cell the rectangle covers
    int pixels = 0;       // pixels of the cell inside the frame
    int sum[2] = {0, 0};  // the rectangle's Cb and Cr summed over the covered pixels
  };
  AVPixelFormat format_ = AV_PIX_FMT_NONE;
  int frameWidth_ = 0, frameHeight_ = 0;
  // Luma runs: (frame x, frame y, first index into luma_, length).
  struct Run {
    int x, y, from, length;
  };
  std::vector<Run> runs_;
  std::vector<uint8_t> luma_;
  std::vector<ChromaCell> cells_;
};

}  // namespace kvn::media
