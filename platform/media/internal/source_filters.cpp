#include "platform/media/internal/source_filters.h"

#include <climits>
#include <cstring>

#include "platform/media/filter_graph.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

Guid containerSubtype(const char* name) {
  const std::string n = name ? name : "";
  auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
  if (has("aiff"))
    return ids::kSubtypeAiff;
  if (has("asf"))
    return ids::kSubtypeAsf;
  if (n == "avi")
    return ids::kSubtypeAvi;
  if (n == "au")
    return ids::kSubtypeAu;
  if (n == "mp3" || n == "mp2")
    return ids::kSubtypeMpeg1Audio;
  if (n == "mpeg" || n == "mpegts")
    return ids::kSubtypeMpeg1System;
  if (n == "mpegvideo")
    return ids::kSubtypeMpeg1Video;
  if (n == "wav")
    return ids::kSubtypeWave;
  return ids::kSubtypeOtherContainer;
}

FileSourceFilter::FileSourceFilter() : Filter(ids::kAsyncFileSource, "File Source (Async.)") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Output"));
}

HResult FileSourceFilter::load(const std::string& path) {
  InputFile probe;
  const HResult hr = probe.open(path, std::chrono::seconds(5));
  if (failed(hr))
    return hr;
  path_ = path;
  container_ = containerSubtype(probe.context()->iformat->name);
  return kOk;
}

std::vector<MediaType> FileSourceFilter::offeredTypes(const Pin&) const {
  if (path_.empty())
    return {};
  MediaType t;
  t.majorType = ids::kMediaTypeStream;
  t.subtype = container_;
  auto details = std::make_shared<StreamDetails>();
  details->path = path_;
  t.details = details;
  return {t};
}

MediaDecoderFilter::MediaDecoderFilter() : Filter(ids::kMediaDecoder, "Media Decoder") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input"));
}

HResult MediaDecoderFilter::checkInputType(const Pin&, const MediaType& type) const {
  if (type.majorType != ids::kMediaTypeStream || !type.details)
    return kNoAcceptableTypes;
  MediaReader probe;
  const HResult v = probe.open(type.details->path, AVMEDIA_TYPE_VIDEO);
  if (v == kNoStream) {
    MediaReader audio;
    return audio.open(type.details->path, AVMEDIA_TYPE_AUDIO) == kOk ? kOk : kCannotRender;
  }
  return failed(v) ? v : kOk;
}

void MediaDecoderFilter::connected(Pin& pin) {
  if (pin.direction() != PinDirection::Input || pinCount() > 1)
    return;
  MediaType in;
  pin.connectionMediaType(&in);
  path_ = in.details->path;
  MediaReader v;
  if (v.open(path_, AVMEDIA_TYPE_VIDEO) == kOk) {
    const AVStream* s = v.stream();
    AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : AVRational{25, 1};
    video_.type = uncompressedVideoType(ids::kSubtypeRgb32, s->codecpar->width, s->codecpar->height,
                                        av_rescale(kUnitsPerSecond, rate.den, rate.num));
    video_.pin = &addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Video"));
  }
  MediaReader a;
  if (a.open(path_, AVMEDIA_TYPE_AUDIO) == kOk) {
    const AVStream* s = a.stream();
    audio_.type = pcmMediaType(std::clamp(s->codecpar->ch_layout.nb_channels, 1, 2),
                               s->codecpar->sample_rate);
    audio_.pin = &addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Audio"));
  }
}

std::vector<MediaType> MediaDecoderFilter::offeredTypes(const Pin& pin) const {
  if (&pin == video_.pin)
    return {video_.type};
  if (&pin == audio_.pin)
    return {audio_.type};
  return {};
}

HResult MediaDecoderFilter::start() {
  abort_ = false;
  start_ = graph() ? graph()->rangeStart() : 0;
  stop_ = graph() ? graph()->rangeStop() : INT64_MAX;
  for (Output* out : {&video_, &audio_}) {
    out->ended = true;
    out->pending.reset();
    out->scaler.reset();
    out->resampler.reset();
    out->nextSample = -1;
    if (!out->pin || !out->pin->isConnected())
      continue;
    const AVMediaType kind = out == &video_ ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    HResult hr = out->reader.open(path_, kind, &abort_);
    if (failed(hr))
      return hr;
    if (graph() && out->reader.context()->duration > 0) {
      graph()->setDurationHint(av_rescale_q(out->reader.context()->duration,
                                            AVRational{1, AV_TIME_BASE}, kUnitTimeBase));
    }
    // Decoders of compressed sound put out noise right after a seek: start a little earlier.
    const int64_t margin = kind == AVMEDIA_TYPE_AUDIO ? kUnitsPerSecond / 4 : 0;
    if (start_ > 0)
      out->reader.seek(start_ - margin);
    out->ended = false;
  }
  return kOk;
}

void MediaDecoderFilter::stop() {
  abort_ = true;
}

HResult MediaDecoderFilter::fill(Output& out) {
  while (!out.pending && !out.ended) {
    FramePtr frame;
    int64_t time = 0;
    const HResult hr = out.reader.nextFrame(&frame, &time);
    if (hr != kOk) {
      out.ended = true;
      break;
    }
    if (&out == &video_) {
      if (time >= stop_) {
        out.ended = true;
        break;
      }
      if (time < start_)
        continue;
      const auto [w, h] = frameSizeOf(out.type);
      if (frame->width == w && frame->height == h) {
        // In the decoder's own layout: the filters that need RGB convert it, once.
        out.pending = std::move(frame);
        out.pendingTime = time;
        continue;
      }
      if (!out.scaler) {
        out.scaler.reset(sws_getContext(frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), w, h,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!out.scaler)
          return kDecodeFailed;
      }
      auto picture = makeFrame();
      picture->format = AV_PIX_FMT_BGRA;
      picture->width = w;
      picture->height = h;
      if (av_frame_get_buffer(picture.get(), 0) < 0)
        return kOutOfMemory;
      sws_scale(out.scaler.get(), frame->data, frame->linesize, 0, frame->height, picture->data,
                picture->linesize);
      out.pending = std::move(picture);
      out.pendingTime = time;
    } else {
      const auto wave = *out.type.waveFormat();
      const int rate = static_cast<int>(wave.samplesPerSec);
      if (!out.resampler) {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, wave.channels);
        SwrContext* swr = nullptr;
        if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_S16, rate, &frame->ch_layout,
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(swr) < 0) {
          swr_free(&swr);
          return kDecodeFailed;
        }
        out.resampler.reset(swr);
        out.nextSample = av_rescale(time, rate, kUnitsPerSecond);
      }
      auto pcm = makeFrame();
      pcm->format = AV_SAMPLE_FMT_S16;
      av_channel_layout_default(&pcm->ch_layout, wave.channels);
      pcm->sample_rate = rate;
      pcm->nb_samples = swr_get_out_samples(out.resampler.get(), frame->nb_samples);
      if (pcm->nb_samples <= 0 || av_frame_get_buffer(pcm.get(), 0) < 0)
        continue;
      const int got =
          swr_convert(out.resampler.get(), pcm->data, pcm->nb_samples,
                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      if (got <= 0)
        continue;
      pcm->nb_samples = got;
      // Trim to [start, stop) by sample count.
      const int64_t first = out.nextSample;
      out.nextSample += got;
      const int64_t from = std::max(first, av_rescale(start_, rate, kUnitsPerSecond));
      const int64_t to = stop_ == INT64_MAX
                             ? out.nextSample
                             : std::min(out.nextSample, av_rescale(stop_, rate, kUnitsPerSecond));
      if (to <= from) {
        if (stop_ != INT64_MAX && first >= av_rescale(stop_, rate, kUnitsPerSecond)) {
          out.ended = true;
        }
        continue;
      }
      const int skip = static_cast<int>(from - first);
      const int keep = static_cast<int>(to - from);
      if (skip > 0) {
        std::memmove(pcm->data[0], pcm->data[0] + skip * wave.blockAlign,
                     static_cast<size_t>(keep) * wave.blockAlign);
      }
      pcm->nb_samples = keep;
      out.pending = std::move(pcm);
      out.pendingTime = av_rescale(from, kUnitsPerSecond, rate);
    }
  }
  return kOk;
}

std::optional<int64_t> MediaDecoderFilter::nextTime() {
  std::optional<int64_t> best;
  for (Output* out : {&video_, &audio_}) {
    if (failed(fill(*out)))
      return std::nullopt;
    if (out->pending && (!best || out->pendingTime < *best))
      best = out->pendingTime;
  }
  return best;
}

HResult MediaDecoderFilter::pushNext() {
  Output* chosen = nullptr;
  for (Output* out : {&video_, &audio_}) {
    HResult hr = fill(*out);
    if (failed(hr))
      return hr;
    if (out->pending && (!chosen || out->pendingTime < chosen->pendingTime))
      chosen = out;
  }
  if (!chosen) {
    for (Output* out : {&video_, &audio_}) {
      if (out->pin && out->pin->isConnected()) {
        HResult hr = deliverEndOfStream(*out->pin);
        if (failed(hr))
          return hr;
      }
    }
    return kFalse;
  }
  Sample s;
  s.frame = chosen->pending.get();
  s.time = chosen->pendingTime;
  reportPosition(s.time);
  const HResult hr = deliver(*chosen->pin, s);
  chosen->pending.reset();
  return failed(hr) ? hr : kOk;
}

}  // namespace kvn::media
