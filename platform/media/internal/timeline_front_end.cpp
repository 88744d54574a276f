#include "platform/media/internal/timeline_front_end.h"

#include <algorithm>
#include <cstring>

#include "platform/media/filter_graph.h"
#include "platform/media/internal/compressor_filters.h"
#include "platform/media/internal/yuv_overlay.h"
#include "platform/media/media_guids.h"

namespace kvn::media {
namespace {

constexpr int kAudioChunk = 4096;

// The media time shown at timeline time t by a source.
int64_t mediaTimeAt(const TimelineSource& s, int64_t t) {
  const int64_t span = s.stop() - s.start();
  if (!s.hasMediaTimes())
    return t - s.start();
  const int64_t mediaSpan = s.mediaStop() - s.mediaStart();
  if (span <= 0)
    return s.mediaStart();
  return s.mediaStart() + av_rescale(t - s.start(), mediaSpan, span);
}

// Decoder threads of a timeline source: the pictures go to an encoder on a thread of its own,
// which is slower than a decoder, so a few threads keep up with it (one for pictures up to
// 640 x 360, four from 720p on), and a join does not hold a core's worth of pictures per thread.
int decoderThreadsFor(const AVStream* stream) {
  const int64_t pixels = static_cast<int64_t>(stream->codecpar->width) * stream->codecpar->height;
  return static_cast<int>(std::clamp<int64_t>(pixels / (640 * 360), 1, 4));
}

// Frames of one source's video, asked for at rising media times.
class VideoCursor {
 public:
  // An opened cursor lists itself in `live`, so the passed ones can be found without a walk over
  // every source of the timeline.
  VideoCursor(std::shared_ptr<TimelineSource> source, int width, int height,
              const std::atomic<bool>* abort, std::vector<VideoCursor*>* live)
      : source_(std::move(source)), width_(width), height_(height), abort_(abort), live_(live) {}

  const TimelineSource& source() const { return *source_; }

  // Lets the file, its decoder and the pictures go for good: the timeline has passed the source.
  void close() {
    reader_.close();
    current_.reset();
    next_.reset();
    picture_.reset();
    native_.reset();
    scaler_.reset();
    laidOut_ = nullptr;
    opened_ = closed_ = true;
  }

  // The source's picture at timeline time t, laid into a frame of the group's size; null when
  // the file gives no picture.
  const AVFrame* pictureAt(int64_t t) {
    if (!decodedAt(t))
      return nullptr;
    if (current_.get() != laidOut_)
      layOut();
    return picture_.get();
  }

  // The decoded picture shown at timeline time t, as the decoder gave it.
  const AVFrame* decodedAt(int64_t t) {
    if (closed_)
      return nullptr;
    if (!opened_) {
      opened_ = true;
      live_->push_back(this);
      if (failed(reader_.open(source_->mediaName(), AVMEDIA_TYPE_VIDEO, abort_)))
        return nullptr;
      reader_.setDecoderThreads(decoderThreadsFor(reader_.stream()));
      const int64_t first = source_->hasMediaTimes() ? source_->mediaStart() : 0;
      if (first > 0)
        reader_.seek(first);
      advance();
    }
    const int64_t m = mediaTimeAt(*source_, t);
    while (next_ && nextTime_ <= m) {
      current_ = std::move(next_);
      advance();
    }
    if (!current_ && next_) {  // before the first frame: show the first
      current_ = std::move(next_);
      advance();
    }
    return current_.get();
  }

  // Whether the decoded picture can go out as it is: stretched to a frame of its own size.
  bool fillsFrameUnchanged() const {
    return current_ && source_->stretchMode() == StretchMode::Stretch &&
           current_->width == width_ && current_->height == height_;
  }

  // Rises whenever pictureAt lays out a new picture.
  uint64_t pictureVersion() const { return layouts_; }

 private:
  void advance() {
    FramePtr f;
    int64_t time = 0;
    if (reader_.nextFrame(&f, &time) == kOk) {
      next_ = std::move(f);
      nextTime_ = time;
    } else {
      next_.reset();
    }
  }

  void layOut() {
    ++layouts_;
    laidOut_ = current_.get();
    const AVFrame* in = current_.get();
    if (!picture_) {
      picture_ = makeFrame();
      picture_->format = AV_PIX_FMT_BGRA;
      picture_->width = width_;
      picture_->height = height_;
      av_frame_get_buffer(picture_.get(), 0);
    }
    av_frame_make_writable(picture_.get());
    const bool stretch = source_->stretchMode() == StretchMode::Stretch;
    const int w = stretch ? width_ : in->width;
    const int h = stretch ? height_ : in->height;
    scaler_.reset(sws_getCachedContext(scaler_.release(), in->width, in->height,
                                       static_cast<AVPixelFormat>(in->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler_)
      return;
    if (stretch) {
      sws_scale(scaler_.get(), in->data, in->linesize, 0, in->height, picture_->data,
                picture_->linesize);
      return;
    }
    // Unscaled in the middle of a black frame, cut where it is larger.
    if (!native_ || native_->width != w || native_->height != h) {
      native_ = makeFrame();
      native_->format = AV_PIX_FMT_BGRA;
      native_->width = w;
      native_->height = h;
      av_frame_get_buffer(native_.get(), 0);
    }
    sws_scale(scaler_.get(), in->data, in->linesize, 0, in->height, native_->data,
              native_->linesize);
    for (int y = 0; y < height_; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(picture_->data[0] + y * picture_->linesize[0]);
      std::fill(row, row + width_, 0xFF000000u);
    }
    const int dx = width_ / 2 - w / 2;
    const int dy = height_ / 2 - h / 2;
    for (int y = 0; y < h; ++y) {
      const int ty = y + dy;
      if (ty < 0 || ty >= height_)
        continue;
      const int x0 = std::max(0, -dx);
      const int x1 = std::min(w, width_ - dx);
      if (x1 <= x0)
        continue;
      std::memcpy(picture_->data[0] + ty * picture_->linesize[0] + (x0 + dx) * 4,
                  native_->data[0] + y * native_->linesize[0] + x0 * 4,
                  static_cast<size_t>(x1 - x0) * 4);
    }
  }

  std::shared_ptr<TimelineSource> source_;
  int width_;
  int height_;
  const std::atomic<bool>* abort_;
  std::vector<VideoCursor*>* live_;
  MediaReader reader_;
  bool opened_ = false;
  bool closed_ = false;
  FramePtr current_;
  FramePtr next_;
  int64_t nextTime_ = 0;
  const AVFrame* laidOut_ = nullptr;
  uint64_t layouts_ = 0;
  FramePtr picture_;
  FramePtr native_;
  SwsPtr scaler_;
};

// Samples of one source's sound in the group's format, asked for at rising sample positions.
class AudioCursor {
 public:
  AudioCursor(std::shared_ptr<TimelineSource> source, int rate, int channels,
              const std::atomic<bool>* abort, std::vector<AudioCursor*>* live)
      : source_(std::move(source)), rate_(rate), channels_(channels), abort_(abort), live_(live) {}

  const TimelineSource& source() const { return *source_; }

  // Lets the file, its decoder and the samples go for good: the timeline has passed the source.
  void close() {
    reader_.close();
    resampler_.reset();
    std::vector<int16_t>().swap(fifo_);
    head_ = 0;
    opened_ = broken_ = true;
  }

  // Adds the source's samples for media sample positions [from, from + count) into `mix`.
  void mixInto(int64_t from, int count, int32_t* mix) {
    if (!opened_)
      open();
    if (broken_)
      return;
    while (!ended_ && (fifoStart_ == INT64_MIN || fifoStart_ + buffered() < from + count))
      decodeMore();
    if (fifoStart_ == INT64_MIN)
      return;  // no sound at all
    // Drop what lies before `from`.
    if (fifoStart_ < from) {
      const int64_t drop = std::min<int64_t>(from - fifoStart_, buffered());
      head_ += static_cast<size_t>(drop * channels_);
      fifoStart_ += drop;
    }
    const int64_t skip = std::max<int64_t>(0, fifoStart_ - from);  // a gap: silence
    const int64_t n = std::min<int64_t>(count - skip, buffered());
    if (n <= 0)
      return;
    const int16_t* in = fifo_.data() + head_;
    int32_t* out = mix + skip * channels_;
    for (int64_t i = 0; i < n * channels_; ++i)
      out[i] += in[i];
  }

 private:
  void open() {
    opened_ = true;
    live_->push_back(this);
    if (failed(reader_.open(source_->mediaName(), AVMEDIA_TYPE_AUDIO, abort_))) {
      broken_ = true;
      return;
    }
    const int64_t first = source_->hasMediaTimes() ? source_->mediaStart() : 0;
    // Compressed sound decodes badly right after a seek: begin a little earlier.
    if (first > 0)
      reader_.seek(first - kUnitsPerSecond / 4);
    fifoStart_ = INT64_MIN;
  }

  void decodeMore() {
    FramePtr frame;
    int64_t time = 0;
    if (reader_.nextFrame(&frame, &time) != kOk) {
      ended_ = true;
      return;
    }
    if (!resampler_) {
      AVChannelLayout layout;
      av_channel_layout_default(&layout, channels_);
      SwrContext* swr = nullptr;
      if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, rate_, &frame->ch_layout,
                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                              nullptr) < 0 ||
          swr_init(swr) < 0) {
        swr_free(&swr);
        ended_ = broken_ = true;
        return;
      }
      resampler_.reset(swr);
      fifoStart_ = av_rescale(time, rate_, kUnitsPerSecond);
    }
    const int room = swr_get_out_samples(resampler_.get(), frame->nb_samples);
    if (room <= 0)
      return;
    std::vector<int16_t> out(static_cast<size_t>(room) * channels_);
    uint8_t* planes[] = {reinterpret_cast<uint8_t*>(out.data())};
    const int got =
        swr_convert(resampler_.get(), planes, room,
                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (head_ > fifo_.size() / 2) {  // keep the buffer from growing
      fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<ptrdiff_t>(head_));
      head_ = 0;
    }
    if (got > 0)
      fifo_.insert(fifo_.end(), out.begin(), out.begin() + got * channels_);
  }

  std::shared_ptr<TimelineSource> source_;
  int rate_;
  int channels_;
  const std::atomic<bool>* abort_;
  std::vector<AudioCursor*>* live_;
  MediaReader reader_;
  SwrPtr resampler_;
  bool opened_ = false;
  bool ended_ = false;
  bool broken_ = false;
  int64_t buffered() const { return static_cast<int64_t>(fifo_.size() - head_) / channels_; }
  std::vector<int16_t> fifo_;  // decoded samples; those before head_ are used up
  size_t head_ = 0;
  int64_t fifoStart_ = 0;  // media sample position of fifo_[head_]
};

std::optional<int32_t> property(const TimelineTransition& t, const char* name) {
  auto setter = t.propertySetter();
  return setter ? setter->valueOf(name) : std::nullopt;
}

// The compositor's rectangles: the source one of the upper layer, and where it lands.
struct CompositorRect {
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
  int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
  bool empty() const { return srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0; }
  // The upper layer's column or row shown at destination column x or row y.
  int sourceX(int x) const {
    return srcX + static_cast<int>(static_cast<int64_t>(x) * srcW / dstW);
  }
  int sourceY(int y) const {
    return srcY + static_cast<int>(static_cast<int64_t>(y) * srcH / dstH);
  }
};

CompositorRect compositorRect(const TimelineTransition& t, int W, int H) {
  CompositorRect r;
  r.srcX = property(t, "SrcOffsetX").value_or(0);
  r.srcY = property(t, "SrcOffsetY").value_or(0);
  r.srcW = property(t, "SrcWidth").value_or(W);
  r.srcH = property(t, "SrcHeight").value_or(H);
  r.dstX = property(t, "OffsetX").value_or(0);
  r.dstY = property(t, "OffsetY").value_or(0);
  r.dstW = property(t, "Width").value_or(r.srcW);
  r.dstH = property(t, "Height").value_or(r.srcH);
  return r;
}

// Copies the compositor's source rectangle of `upper` onto its place in `lower` (both BGRA).
void composite(const TimelineTransition& t, const AVFrame* upper, AVFrame* lower) {
  const int W = lower->width;
  const int H = lower->height;
  const CompositorRect r = compositorRect(t, W, H);
  if (r.empty())
    return;
  for (int y = 0; y < r.dstH; ++y) {
    const int ty = r.dstY + y;
    const int sy = r.sourceY(y);
    if (ty < 0 || ty >= H || sy < 0 || sy >= upper->height)
      continue;
    auto* out = reinterpret_cast<uint32_t*>(lower->data[0] + ty * lower->linesize[0]);
    const auto* in = reinterpret_cast<const uint32_t*>(upper->data[0] + sy * upper->linesize[0]);
    for (int x = 0; x < r.dstW; ++x) {
      const int tx = r.dstX + x;
      const int sx = r.sourceX(x);
      if (tx < 0 || tx >= W || sx < 0 || sx >= upper->width)
        continue;
      out[tx] = in[sx];
    }
  }
}

// The compositor's copy of `upper` (BGRA) made ready for frames of W x H in `format`: the
// destination rectangle's pixels, masked where the source rectangle leaves the upper layer.
bool prepareOverlay(const TimelineTransition& t, const AVFrame* upper, int W, int H,
                    AVPixelFormat format, YuvOverlay* overlay) {
  const CompositorRect r = compositorRect(t, W, H);
  if (r.empty())
    return false;
  std::vector<uint32_t> pixels(static_cast<size_t>(r.dstW) * r.dstH, 0);
  std::vector<uint8_t> mask(pixels.size(), 0);
  for (int y = 0; y < r.dstH; ++y) {
    const int sy = r.sourceY(y);
    if (sy < 0 || sy >= upper->height)
      continue;
    const auto* in = reinterpret_cast<const uint32_t*>(upper->data[0] + sy * upper->linesize[0]);
    for (int x = 0; x < r.dstW; ++x) {
      const int sx = r.sourceX(x);
      if (sx < 0 || sx >= upper->width)
        continue;
      pixels[static_cast<size_t>(y) * r.dstW + x] = in[sx];
      mask[static_cast<size_t>(y) * r.dstW + x] = 1;
    }
  }
  return overlay->prepare(reinterpret_cast<const uint8_t*>(pixels.data()), r.dstW * 4, r.dstW,
                          r.dstH, mask, r.dstX, r.dstY, W, H, format);
}

// The compositor of a track at time t; null when none runs then.
const TimelineTransition* compositorAt(const TimelineTrack& track, int64_t t) {
  const TimelineTransition* effect = nullptr;
  for (const auto& tr : track.transitions()) {
    if (t >= tr->start() && t < tr->stop() && tr->subObjectGuid() == ids::kCompositor)
      effect = tr.get();
  }
  return effect;
}

// The index of the track's source that plays at t; -1 when none does.
int sourceAt(const TimelineTrack& track, int64_t t) {
  const auto& sources = track.sources();
  for (size_t j = 0; j < sources.size(); ++j) {
    if (t >= sources[j]->start() && t < sources[j]->stop())
      return static_cast<int>(j);
  }
  return -1;
}

// Closes the opened cursors whose source ends at or before t: times only rise within a run, so
// a join holds the readers of the fragments that play now, not of every one it has played.
template <class Cursor>
void closePassed(std::vector<Cursor*>& live, int64_t t) {
  std::erase_if(live, [t](Cursor* c) {
    if (t < c->source().stop())
      return false;
    c->close();
    return true;
  });
}

}  // namespace

// A compositor's rectangle made ready for frames in their own layout, kept while the upper
// layer's picture stays the same.
struct OverlayCache {
  const TimelineTransition* effect = nullptr;
  uint64_t pictureVersion = 0;
  YuvOverlay overlay;
};

struct TimelineFrontEnd::Output {
  std::shared_ptr<TimelineGroup> group;
  Pin* pin = nullptr;
  MediaType type;
  bool video = false;
  bool ended = true;
  // Video
  int width = 0, height = 0;
  // The picture layout of the compressor the pin feeds (none: another filter, which takes RGB).
  AVPixelFormat compressorFormat = AV_PIX_FMT_NONE;
  std::vector<OverlayCache> overlays;  // per track
  FramePtr composed;                   // a decoded picture with the compositors' rectangles
  AVRational rate{25, 1};
  int64_t frame = 0;
  int64_t frames = 0;
  std::vector<std::vector<std::unique_ptr<VideoCursor>>> videoCursors;  // per track, per source
  std::vector<VideoCursor*> liveVideo;                                  // the opened ones
  FramePtr picture;
  // Audio
  int sampleRate = 44100, channels = 2;
  int64_t sample = 0;
  int64_t samples = 0;
  std::vector<std::vector<std::unique_ptr<AudioCursor>>> audioCursors;
  std::vector<AudioCursor*> liveAudio;
  FramePtr chunk;

  int64_t nextTime() const {
    return video ? av_rescale(frame * kUnitsPerSecond, rate.den, rate.num)
                 : av_rescale(sample, kUnitsPerSecond, sampleRate);
  }
};

TimelineFrontEnd::TimelineFrontEnd(std::vector<std::shared_ptr<TimelineGroup>> groups,
                                   int64_t length)
    : Filter(ids::kTimelineFrontEnd, "Timeline Front End"), length_(length) {
  for (size_t i = 0; i < groups.size(); ++i) {
    auto out = std::make_unique<Output>();
    out->group = groups[i];
    groups[i]->getMediaType(&out->type);
    out->video = out->type.isVideo();
    if (out->video) {
      const auto [w, h] = frameSizeOf(out->type);
      out->width = std::max(w, 2);
      out->height = std::max(h, 2);
      // A whole-number frame rate, as the group gives pictures at.
      const int fps = std::max(1, static_cast<int>(groups[i]->outputFps()));
      out->rate = {fps, 1};
      // The group's 32-bit RGB or ARGB subtype; any other (24-bit, or a compressed type the
      // smart engine cannot copy) renders as 32-bit RGB.
      const bool rgb32 =
          out->type.subtype == ids::kSubtypeRgb32 || out->type.subtype == ids::kSubtypeArgb32;
      out->type = uncompressedVideoType(rgb32 ? out->type.subtype : ids::kSubtypeRgb32, out->width,
                                        out->height, kUnitsPerSecond / fps);
      // The frame time above is cut to 100 ns; the exact rate goes along with the pictures.
      out->type.details = frameRateDetails(out->rate);
    } else {
      const auto wave = out->type.waveFormat();
      out->sampleRate = wave ? static_cast<int>(wave->samplesPerSec) : 44100;
      out->channels = wave ? wave->channels : 2;
    }
    out->pin =
        &addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Output " + std::to_string(i)));
    outputs_.push_back(std::move(out));
  }
}

TimelineFrontEnd::~TimelineFrontEnd() = default;

Pin* TimelineFrontEnd::groupPin(size_t i) {
  return i < outputs_.size() ? outputs_[i]->pin : nullptr;
}

std::vector<MediaType> TimelineFrontEnd::offeredTypes(const Pin& pin) const {
  for (const auto& out : outputs_) {
    if (out->pin == &pin)
      return {out->type};
  }
  return {};
}

HResult TimelineFrontEnd::start() {
  abort_ = false;
  const int64_t from = graph() ? graph()->rangeStart() : 0;
  const int64_t until = graph() ? graph()->rangeStop() : INT64_MAX;
  for (auto& out : outputs_) {
    out->ended = !out->pin->isConnected();
    const int64_t length = std::min(length_, until);
    if (graph())
      graph()->setDurationHint(length_);
    if (out->video) {
      out->frame =
          av_rescale_rnd(from, out->rate.num, kUnitsPerSecond * out->rate.den, AV_ROUND_UP);
      out->frames =
          av_rescale_rnd(length, out->rate.num, kUnitsPerSecond * out->rate.den, AV_ROUND_UP);
      out->liveVideo.clear();
      out->videoCursors.clear();
      for (const auto& track : out->group->tracks()) {
        out->videoCursors.emplace_back();
        for (const auto& s : track->sources()) {
          out->videoCursors.back().push_back(
              std::make_unique<VideoCursor>(s, out->width, out->height, &abort_, &out->liveVideo));
        }
      }
      out->compressorFormat = AV_PIX_FMT_NONE;
      std::shared_ptr<Pin> downstream;
      if (succeeded(out->pin->connectedTo(&downstream))) {
        if (auto* c = downstream->filter().control<VideoCompressorFilter>())
          out->compressorFormat = c->entry().pixelFormat;
      }
      out->overlays.assign(out->group->tracks().size(), OverlayCache{});
      out->composed.reset();
      out->picture = makeFrame();
      out->picture->format = AV_PIX_FMT_BGRA;
      out->picture->width = out->width;
      out->picture->height = out->height;
      if (av_frame_get_buffer(out->picture.get(), 0) < 0)
        return kOutOfMemory;
      if (out->frame >= out->frames)
        out->ended = true;
    } else {
      out->sample = av_rescale(from, out->sampleRate, kUnitsPerSecond);
      out->samples = av_rescale(length, out->sampleRate, kUnitsPerSecond);
      out->liveAudio.clear();
      out->audioCursors.clear();
      for (const auto& track : out->group->tracks()) {
        out->audioCursors.emplace_back();
        for (const auto& s : track->sources()) {
          out->audioCursors.back().push_back(std::make_unique<AudioCursor>(
              s, out->sampleRate, out->channels, &abort_, &out->liveAudio));
        }
      }
      if (out->sample >= out->samples)
        out->ended = true;
    }
  }
  return kOk;
}

void TimelineFrontEnd::stop() {
  abort_ = true;
  for (auto& out : outputs_) {
    out->liveVideo.clear();
    out->liveAudio.clear();
    out->videoCursors.clear();
    out->audioCursors.clear();
  }
}

std::optional<int64_t> TimelineFrontEnd::nextTime() {
  std::optional<int64_t> best;
  for (const auto& out : outputs_) {
    if (!out->ended && (!best || out->nextTime() < *best))
      best = out->nextTime();
  }
  return best;
}

// When the top source at t that covers the frame (no compositor on its track) has its picture
// already of the group's size, that decoded picture is the output in its own layout: as it
// stands when nothing lies above it, else with the compositors' rectangles above it copied in,
// converted once, when it feeds a compressor that takes the same chroma sampling (an RGB
// consumer gets the frame composed in RGB, where a rectangle's edges stay sharp).
const AVFrame* TimelineFrontEnd::wholePicture(Output& out, int64_t t) {
  const auto& tracks = out.group->tracks();
  std::vector<std::pair<size_t, int>> above;  // compositor tracks over the base, top first
  for (size_t k = tracks.size(); k-- > 0;) {
    const int j = sourceAt(*tracks[k], t);
    if (j < 0)
      continue;
    if (compositorAt(*tracks[k], t)) {
      above.emplace_back(k, j);
      continue;
    }
    auto& cursor = *out.videoCursors[k][static_cast<size_t>(j)];
    const AVFrame* decoded = cursor.decodedAt(t);
    if (!decoded || !cursor.fillsFrameUnchanged())
      return nullptr;
    if (above.empty())
      return decoded;
    return withOverlays(out, t, decoded, above);
  }
  return nullptr;
}

const AVFrame* TimelineFrontEnd::withOverlays(Output& out, int64_t t, const AVFrame* decoded,
                                              const std::vector<std::pair<size_t, int>>& above) {
  const auto format = static_cast<AVPixelFormat>(decoded->format);
  if (!YuvOverlay::sameChromaSampling(format, out.compressorFormat))
    return nullptr;
  const auto& tracks = out.group->tracks();
  for (const auto& [k, j] : above) {
    auto& cursor = *out.videoCursors[k][static_cast<size_t>(j)];
    const AVFrame* layer = cursor.pictureAt(t);
    OverlayCache& cache = out.overlays[k];
    const TimelineTransition* effect = compositorAt(*tracks[k], t);
    if (!layer) {
      cache = OverlayCache{};  // a layer without a picture adds nothing
      continue;
    }
    if (!cache.overlay.prepared() || cache.effect != effect ||
        cache.pictureVersion != cursor.pictureVersion()) {
      cache.effect = effect;
      cache.pictureVersion = cursor.pictureVersion();
      if (!prepareOverlay(*effect, layer, out.width, out.height, format, &cache.overlay))
        return nullptr;
    }
  }
  if (!out.composed)
    out.composed = makeFrame();
  av_frame_unref(out.composed.get());
  if (av_frame_ref(out.composed.get(), decoded) < 0 ||
      av_frame_make_writable(out.composed.get()) < 0)
    return nullptr;
  for (auto it = above.rbegin(); it != above.rend(); ++it) {  // lower tracks first
    const OverlayCache& cache = out.overlays[it->first];
    if (cache.overlay.prepared())
      cache.overlay.apply(out.composed.get());
  }
  return out.composed.get();
}

HResult TimelineFrontEnd::pushNext() {
  Output* chosen = nullptr;
  for (auto& out : outputs_) {
    if (!out->ended && (!chosen || out->nextTime() < chosen->nextTime()))
      chosen = out.get();
  }
  if (!chosen) {
    for (auto& out : outputs_) {
      const HResult hr = deliverEndOfStream(*out->pin);
      if (failed(hr))
        return hr;
    }
    return kFalse;
  }
  Output& out = *chosen;
  const int64_t t = out.nextTime();
  Sample sample;
  sample.time = t;
  if (out.video) {
    closePassed(out.liveVideo, t);
    if (const AVFrame* whole = wholePicture(out, t)) {
      sample.frame = whole;
      ++out.frame;
      if (out.frame >= out.frames)
        out.ended = true;
      reportPosition(t);
      return deliver(*out.pin, sample);
    }
    // Composed: black where no track shows a picture.
    AVFrame* pic = out.picture.get();
    if (av_frame_make_writable(pic) < 0)
      return kOutOfMemory;
    for (int y = 0; y < pic->height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pic->data[0] + y * pic->linesize[0]);
      std::fill(row, row + pic->width, 0xFF000000u);
    }
    const auto& tracks = out.group->tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
      const int j = sourceAt(*tracks[k], t);
      const AVFrame* layer =
          j < 0 ? nullptr : out.videoCursors[k][static_cast<size_t>(j)]->pictureAt(t);
      if (!layer)
        continue;
      if (const TimelineTransition* effect = compositorAt(*tracks[k], t)) {
        composite(*effect, layer, pic);
      } else {
        av_image_copy_plane(pic->data[0], pic->linesize[0], layer->data[0], layer->linesize[0],
                            pic->width * 4, pic->height);
      }
    }
    sample.frame = pic;
    ++out.frame;
    if (out.frame >= out.frames)
      out.ended = true;
  } else {
    closePassed(out.liveAudio, t);
    const int count = static_cast<int>(std::min<int64_t>(kAudioChunk, out.samples - out.sample));
    std::vector<int32_t> mix(static_cast<size_t>(count) * out.channels, 0);
    const auto& tracks = out.group->tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
      const auto& sources = tracks[k]->sources();
      for (size_t j = 0; j < sources.size(); ++j) {
        const auto& s = *sources[j];
        const int64_t s0 = av_rescale(s.start(), out.sampleRate, kUnitsPerSecond);
        const int64_t s1 = av_rescale(s.stop(), out.sampleRate, kUnitsPerSecond);
        const int64_t a = std::max(out.sample, s0);
        const int64_t b = std::min(out.sample + count, s1);
        if (b <= a)
          continue;
        const int64_t m0 =
            av_rescale(s.hasMediaTimes() ? s.mediaStart() : 0, out.sampleRate, kUnitsPerSecond);
        out.audioCursors[k][j]->mixInto(m0 + (a - s0), static_cast<int>(b - a),
                                        mix.data() + (a - out.sample) * out.channels);
      }
    }
    auto chunk = makeFrame();
    chunk->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&chunk->ch_layout, out.channels);
    chunk->sample_rate = out.sampleRate;
    chunk->nb_samples = count;
    if (av_frame_get_buffer(chunk.get(), 0) < 0)
      return kOutOfMemory;
    auto* pcm = reinterpret_cast<int16_t*>(chunk->data[0]);
    for (size_t i = 0; i < mix.size(); ++i) {
      pcm[i] = static_cast<int16_t>(std::clamp<int32_t>(mix[i], -32768, 32767));
    }
    out.chunk = std::move(chunk);
    sample.frame = out.chunk.get();
    out.sample += count;
    if (out.sample >= out.samples)
      out.ended = true;
  }
  reportPosition(t);
  return deliver(*out.pin, sample);
}

// Positions on the source's own pin: they replace the media times of the source.
class SourcePositionPin : public Pin, public Positioning {
 public:
  explicit SourcePositionPin(TimelineSourceReader& owner)
      : Pin(owner, PinDirection::Output, "Output"), owner_(owner) {}
  HResult currentPosition(int64_t* position) override {
    if (!position)
      return kPointer;
    *position = owner_.started_ ? owner_.position_ : owner_.overrideStart_.value_or(owner_.from_);
    return kOk;
  }
  HResult stopPosition(int64_t* position) override {
    if (!position)
      return kPointer;
    *position = owner_.overrideStop_.value_or(owner_.to_);
    return kOk;
  }
  HResult duration(int64_t* length) override {
    if (!length)
      return kPointer;
    *length = owner_.source_->stop() - owner_.source_->start();
    return kOk;
  }
  HResult setPositions(const int64_t* current, const int64_t* stop) override {
    if (current) {
      if (*current < 0)
        return kBadTimes;
      owner_.overrideStart_ = *current;
    }
    if (stop) {
      if (*stop < 0)
        return kBadTimes;
      owner_.overrideStop_ = *stop;
    }
    return kOk;
  }

 private:
  TimelineSourceReader& owner_;
};

TimelineSourceReader::TimelineSourceReader(std::shared_ptr<TimelineSource> source, MediaType type)
    : Filter(ids::kTimelineSourceReader, source->mediaName()),
      source_(std::move(source)),
      type_(std::move(type)) {
  from_ = source_->hasMediaTimes() ? source_->mediaStart() : 0;
  to_ =
      source_->hasMediaTimes() ? source_->mediaStop() : from_ + source_->stop() - source_->start();
  addPin(std::make_unique<SourcePositionPin>(*this));
}

std::vector<MediaType> TimelineSourceReader::offeredTypes(const Pin&) const {
  return {type_};
}

HResult TimelineSourceReader::start() {
  abort_ = false;
  pending_.reset();
  const int64_t from = overrideStart_.value_or(from_);
  const int64_t to = overrideStop_.value_or(to_);
  HResult hr = reader_.open(source_->mediaName(), AVMEDIA_TYPE_VIDEO, &abort_);
  if (failed(hr))
    return hr;
  if (from > 0)
    reader_.seek(from);
  ended_ = false;
  started_ = true;
  position_ = from;
  from_ = from;
  to_ = to;
  overrideStart_.reset();
  overrideStop_ = to;
  if (graph())
    graph()->setDurationHint(to);
  return kOk;
}

void TimelineSourceReader::stop() {
  abort_ = true;
  started_ = false;
}

std::optional<int64_t> TimelineSourceReader::nextTime() {
  while (!pending_ && !ended_) {
    PacketPtr p;
    if (reader_.nextPacket(&p) != kOk) {
      ended_ = true;
      break;
    }
    const int64_t ts = p->pts != AV_NOPTS_VALUE ? p->pts : p->dts;
    const int64_t t = ts == AV_NOPTS_VALUE ? position_ : unitsOf(ts, reader_.stream()->time_base);
    if (t >= to_) {
      ended_ = true;
      break;
    }
    pending_ = std::move(p);
    pendingTime_ = t;
  }
  if (!pending_)
    return std::nullopt;
  // Timeline time of the packet: the source's media start maps to its timeline start.
  const int64_t mediaOrigin = source_->hasMediaTimes() ? source_->mediaStart() : 0;
  return source_->start() + pendingTime_ - mediaOrigin;
}

HResult TimelineSourceReader::pushNext() {
  const auto t = nextTime();
  if (!t) {
    const HResult ended = deliverEndOfStream(pinAt(0));
    return failed(ended) ? ended : kFalse;
  }
  Sample s;
  s.packet = pending_.get();
  s.timeBase = reader_.stream()->time_base;
  s.time = *t;
  position_ = pendingTime_;
  // Packets before the range (back to its key frame) count as its start.
  const int64_t mediaOrigin = source_->hasMediaTimes() ? source_->mediaStart() : 0;
  reportPosition(std::max(*t, source_->start() + from_ - mediaOrigin));
  const HResult hr = deliver(pinAt(0), s);
  pending_.reset();
  return failed(hr) ? hr : kOk;
}

HResult sourceVideoType(const std::string& path, MediaType* type) {
  MediaReader reader;
  const HResult hr = reader.open(path, AVMEDIA_TYPE_VIDEO);
  if (failed(hr))
    return hr;
  *type = mediaTypeOfStream(reader.stream());
  return kOk;
}

bool copiesUnchanged(const TimelineGroup& group, const MediaType& sourceType) {
  const auto& smart = group.smartRecompressFormat();
  if (!smart || smart->mediaType.subtype != sourceType.subtype ||
      frameSizeOf(smart->mediaType) != frameSizeOf(sourceType))
    return false;
  // Compressed pictures are copied as stored; so are uncompressed RGB ones, which need no
  // recompression either (and so keep to the range the copy is given).
  return sourceType.temporalCompression || pixelFormatOf(sourceType) != AV_PIX_FMT_NONE;
}

}  // namespace kvn::media
