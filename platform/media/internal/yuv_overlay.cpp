#include "platform/media/internal/yuv_overlay.h"

#include <algorithm>
#include <cstring>

namespace kvn::media {

namespace {

const AVPixFmtDescriptor* planarYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  if (!d || d->nb_components != 3 || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) ||
      (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_PAL |
                   AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)))
    return nullptr;
  for (int i = 0; i < 3; ++i) {
    if (d->comp[i].plane != i || d->comp[i].depth != 8 || d->comp[i].step != 1 ||
        d->comp[i].shift != 0 || d->comp[i].offset != 0)
      return nullptr;
  }
  return d->log2_chroma_w <= 1 && d->log2_chroma_h <= 1 ? d : nullptr;
}

// Full-range layouts ("yuvj") convert with the full range, as the scaler treats them.
bool fullRange(AVPixelFormat format) {
  const char* name = av_get_pix_fmt_name(format);
  return name && std::strncmp(name, "yuvj", 4) == 0;
}

}  // namespace

bool YuvOverlay::supports(AVPixelFormat format) {
  return planarYuv(format) != nullptr;
}

bool YuvOverlay::sameChromaSampling(AVPixelFormat a, AVPixelFormat b) {
  const AVPixFmtDescriptor* da = planarYuv(a);
  const AVPixFmtDescriptor* db = planarYuv(b);
  return da && db && da->log2_chroma_w == db->log2_chroma_w &&
         da->log2_chroma_h == db->log2_chroma_h;
}

bool YuvOverlay::prepare(const uint8_t* bgra, int stride, int width, int height,
                         const std::vector<uint8_t>& mask, int x, int y, int frameWidth,
                         int frameHeight, AVPixelFormat format) {
  format_ = AV_PIX_FMT_NONE;
  runs_.clear();
  luma_.clear();
  cells_.clear();
  const AVPixFmtDescriptor* d = planarYuv(format);
  if (!d || width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0)
    return false;
  // The whole rectangle in the frame's colour space, one chroma sample per pixel.
  const AVPixelFormat full = fullRange(format) ? AV_PIX_FMT_YUVJ444P : AV_PIX_FMT_YUV444P;
  SwsPtr scaler(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, full, SWS_BICUBIC,
                               nullptr, nullptr, nullptr));
  FramePtr yuv = makeFrame();
  yuv->format = full;
  yuv->width = width;
  yuv->height = height;
  if (!scaler || av_frame_get_buffer(yuv.get(), 0) < 0)
    return false;
  const uint8_t* in[] = {bgra};
  const int inStride[] = {stride};
  sws_scale(scaler.get(), in, inStride, 0, height, yuv->data, yuv->linesize);

  auto laid = [&](int i, int j) {  // pixel (i, j) of the rectangle goes into the frame
    const int fx = x + i;
    const int fy = y + j;
    return fx >= 0 && fx < frameWidth && fy >= 0 && fy < frameHeight &&
           (mask.empty() || mask[static_cast<size_t>(j) * width + i] != 0);
  };
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width;) {
      if (!laid(i, j)) {
        ++i;
        continue;
      }
      Run run{x + i, y + j, static_cast<int>(luma_.size()), 0};
      for (; i < width && laid(i, j); ++i, ++run.length)
        luma_.push_back(yuv->data[0][j * yuv->linesize[0] + i]);
      runs_.push_back(run);
    }
  }
  // Every chroma sample the rectangle touches.
  const int cw = d->log2_chroma_w;
  const int ch = d->log2_chroma_h;
  const int left = std::max(0, x) >> cw;
  const int right = (std::min(frameWidth, x + width) - 1) >> cw;
  const int top = std::max(0, y) >> ch;
  const int bottom = (std::min(frameHeight, y + height) - 1) >> ch;
  for (int cy = top; cy <= bottom; ++cy) {
    for (int cx = left; cx <= right; ++cx) {
      ChromaCell cell;
      cell.x = cx;
      cell.y = cy;
      for (int fy = cy << ch; fy < std::min(frameHeight, (cy + 1) << ch); ++fy) {
        for (int fx = cx << cw; fx < std::min(frameWidth, (cx + 1) << cw); ++fx) {
          ++cell.pixels;
          const int i = fx - x;
          const int j = fy - y;
          if (i < 0 || i >= width || j < 0 || j >= height || !laid(i, j))
            continue;
          ++cell.covered;
          cell.sum[0] += yuv->data[1][j * yuv->linesize[1] + i];
          cell.sum[1] += yuv->data[2][j * yuv->linesize[2] + i];
        }
      }
      if (cell.covered > 0)
        cells_.push_back(cell);
    }
  }
  format_ = format;
  frameWidth_ = frameWidth;
  frameHeight_ = frameHeight;
  return true;
}

void YuvOverlay::apply(AVFrame* frame) const {
  if (!frame || frame->format != format_ || frame->width != frameWidth_ ||
      frame->height != frameHeight_)
    return;
  for (const Run& run : runs_) {
    std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(run.y) * frame->linesize[0] + run.x,
                luma_.data() + run.from, static_cast<size_t>(run.length));
  }
  for (const ChromaCell& cell : cells_) {
    for (int plane = 1; plane <= 2; ++plane) {
      uint8_t& sample =
          frame->data[plane][static_cast<ptrdiff_t>(cell.y) * frame->linesize[plane] + cell.x];
      const int own = (cell.pixels - cell.covered) * sample;
      sample = static_cast<uint8_t>((cell.sum[plane - 1] + own + cell.pixels / 2) / cell.pixels);
    }
  }
}

}  // namespace kvn::media
