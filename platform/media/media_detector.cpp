#include "platform/media/media_detector.h"

#include <algorithm>

#include <cmath>
#include <cstring>

#include "platform/media/internal/ffmpeg_support.h"
#include "platform/media/internal/media_reader.h"

namespace kvn::media {

struct MediaDetector::State {
  std::string path;
  InputFile file;
  std::vector<int> streams;  // indexes of audio and video streams
  long current = 0;
  const AVStream* stream() const {
    return file.context()->streams[streams[static_cast<size_t>(current)]];
  }
  // kOk when a file is open and has a current stream.
  HResult ready() const {
    if (!file.context())
      return kNoFileName;
    return streams.empty() ? kNoStream : kOk;
  }
};

MediaDetector::MediaDetector() : state_(std::make_unique<State>()) {}
MediaDetector::~MediaDetector() = default;

HResult MediaDetector::setFilename(const std::string& path) {
  state_->streams.clear();
  state_->current = 0;
  const HResult hr = state_->file.open(path);
  if (failed(hr))
    return hr;
  state_->path = path;
  AVFormatContext* ctx = state_->file.context();
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const auto kind = ctx->streams[i]->codecpar->codec_type;
    if ((kind == AVMEDIA_TYPE_VIDEO &&
         !(ctx->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) ||
        kind == AVMEDIA_TYPE_AUDIO) {
      state_->streams.push_back(static_cast<int>(i));
    }
  }
  return kOk;
}

HResult MediaDetector::outputStreams(long* count) const {
  if (!count)
    return kPointer;
  if (!state_->file.context())
    return kNoFileName;
  *count = static_cast<long>(state_->streams.size());
  return kOk;
}

HResult MediaDetector::setCurrentStream(long index) {
  if (!state_->file.context())
    return kNoFileName;
  if (index < 0 || index >= static_cast<long>(state_->streams.size()))
    return kInvalidArgument;
  state_->current = index;
  return kOk;
}

HResult MediaDetector::getStreamType(Guid* majorType) const {
  MediaType t;
  const HResult hr = getStreamMediaType(&t);
  if (succeeded(hr))
    *majorType = t.majorType;
  return hr;
}

HResult MediaDetector::getStreamMediaType(MediaType* type) const {
  if (!type)
    return kPointer;
  if (const HResult hr = state_->ready(); failed(hr))
    return hr;
  *type = mediaTypeOfStream(state_->stream());
  return kOk;
}

HResult MediaDetector::getFrameRate(double* fps) const {
  if (!fps)
    return kPointer;
  if (const HResult hr = state_->ready(); failed(hr))
    return hr;
  const AVStream* s = state_->stream();
  *fps = 0;
  if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    const AVRational r = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
    if (r.num > 0 && r.den > 0)
      *fps = av_q2d(r);
  }
  return kOk;
}

HResult MediaDetector::getStreamLength(double* seconds) const {
  if (!seconds)
    return kPointer;
  if (const HResult hr = state_->ready(); failed(hr))
    return hr;
  const AVStream* s = state_->stream();
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    *seconds = static_cast<double>(s->duration) * av_q2d(s->time_base);
  } else if (state_->file.context()->duration > 0) {
    *seconds = static_cast<double>(state_->file.context()->duration) / AV_TIME_BASE;
  } else {
    *seconds = 0;
  }
  return kOk;
}

HResult MediaDetector::getBitmapBits(double seconds, int width, int height,
                                     std::vector<uint8_t>* bitmap) {
  if (!bitmap)
    return kPointer;
  if (!state_->file.context())
    return kNoFileName;
  if (!std::isfinite(seconds) || seconds < 0 || width < 0 || height < 0)
    return kInvalidArgument;
  if (state_->streams.empty() || state_->stream()->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    return kNoStream;
  }
  MediaReader reader;
  HResult hr = reader.open(state_->path, AVMEDIA_TYPE_VIDEO);
  if (failed(hr))
    return hr;
  const int64_t at = static_cast<int64_t>(std::llround(seconds * kUnitsPerSecond));
  if (at > 0)
    reader.seek(at);
  FramePtr shown;
  for (;;) {
    FramePtr f;
    int64_t t = 0;
    if (reader.nextFrame(&f, &t) != kOk)
      break;
    if (t > at && shown)
      break;
    shown = std::move(f);
  }
  if (!shown)
    return kDecodeFailed;
  const int w = width > 0 ? width : shown->width;
  const int h = height > 0 ? height : shown->height;
  SwsPtr scaler(sws_getContext(shown->width, shown->height,
                               static_cast<AVPixelFormat>(shown->format), w, h, AV_PIX_FMT_BGR24,
                               SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler)
    return kDecodeFailed;
  // The scaler may write past the end of a row in whole vector blocks, so it fills a padded
  // top-down picture that is then copied into the bitmap's bottom-up rows.
  const int scaledStride = (w * 3 + 63) & ~63;
  std::vector<uint8_t> scaled(static_cast<size_t>(scaledStride) * h + 64);
  uint8_t* dst[] = {scaled.data()};
  int dstStride[] = {scaledStride};
  sws_scale(scaler.get(), shown->data, shown->linesize, 0, shown->height, dst, dstStride);
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * h);
  for (int y = 0; y < h; ++y) {
    std::copy_n(scaled.data() + static_cast<size_t>(scaledStride) * y, w * 3,
                rows.data() + static_cast<size_t>(stride) * (h - 1 - y));
  }
  BitmapInfoHeader header;
  header.width = w;
  header.height = h;
  header.bitCount = 24;
  header.sizeImage = static_cast<uint32_t>(rows.size());
  *bitmap = header.bytes();
  bitmap->insert(bitmap->end(), rows.begin(), rows.end());
  return kOk;
}

}  // namespace kvn::media
