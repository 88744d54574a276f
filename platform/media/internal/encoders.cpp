#include "platform/media/internal/encoders.h"

#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/media/controls.h"
#include "platform/media/internal/thread_start.h"
#include "platform/media/media_guids.h"
#include "platform/system/time_limits.h"

namespace kvn::media {
namespace {

uint32_t tag(const char (&s)[5]) {
  return ids::fourCc(s[0], s[1], s[2], s[3]);
}

// Opens the encoder once on a small picture or a short sound; false when it cannot.
bool trialOpen(const std::string& name, bool video) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec)
    return false;
  if (!avformat_query_codec(av_guess_format("avi", nullptr, nullptr), codec->id,
                            FF_COMPLIANCE_NORMAL)) {
    return false;
  }
  auto opened = std::make_shared<std::promise<bool>>();
  auto attempt = opened->get_future();
  std::thread([opened, codec, video, name] {
    beginEngineThread();
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
      opened->set_value(false);
      return;
    }
    if (video) {
      ctx->width = 64;
      ctx->height = 48;
      ctx->time_base = {1, 25};
      ctx->framerate = {25, 1};
      ctx->pix_fmt = name == "huffyuv" || name == "ffvhuff" ? AV_PIX_FMT_YUV422P
                     : name == "mjpeg"                      ? AV_PIX_FMT_YUVJ420P
                                                            : AV_PIX_FMT_YUV420P;
    } else {
      ctx->sample_rate = 44100;
      av_channel_layout_default(&ctx->ch_layout, 2);
      ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
      ctx->bit_rate = 128000;
    }
    opened->set_value(avcodec_open2(ctx.get(), codec, nullptr) >= 0);
  }).detach();
  // An encoder that hangs is left behind on its own thread and not offered.
  if (attempt.wait_for(system::scaledLimit(std::chrono::seconds(5))) != std::future_status::ready)
    return false;
  return attempt.get();
}

std::vector<AudioFormatRow> rows(std::initializer_list<int> rates,
                                 std::initializer_list<int> kbps) {
  std::vector<AudioFormatRow> out;
  for (int channels : {2, 1}) {
    for (int rate : rates) {
      for (int k : kbps)
        out.push_back({channels, rate, k * 1000, {}});
    }
  }
  return out;
}

// Hands every packet the encoder has ready to `sink`, its times moved on by `shift`; packets
// that would still lie before 0 are dropped.
HResult drainPackets(AVCodecContext* context, int64_t shift, const PacketSink& sink) {
  auto packet = makePacket();
  for (;;) {
    const int r = avcodec_receive_packet(context, packet.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
      return kOk;
    if (r < 0)
      return kEncodeFailed;
    if (packet->pts != AV_NOPTS_VALUE)
      packet->pts += shift;
    if (packet->dts != AV_NOPTS_VALUE)
      packet->dts += shift;
    HResult hr = kOk;
    if (packet->pts == AV_NOPTS_VALUE || packet->pts >= 0)
      hr = sink(packet.get());
    av_packet_unref(packet.get());
    if (failed(hr))
      return hr;
  }
}

}  // namespace

const std::vector<VideoCodecEntry>& videoCodecs() {
  static const std::vector<VideoCodecEntry> list = [] {
    quietFfmpegLog();
    const int both = kCanQuality | kCanKeyFrame;
    const std::vector<VideoCodecEntry> candidates = {
        {"mjpeg", "Motion JPEG Video (MJPEG)", tag("MJPG"), kCanQuality, AV_PIX_FMT_YUVJ420P},
        {"huffyuv", "Huffyuv Lossless Video", tag("HFYU"), 0, AV_PIX_FMT_YUV422P},
        {"ffv1", "FFV1 Lossless Video", tag("FFV1"), kCanKeyFrame, AV_PIX_FMT_YUV420P},
        {"libx264", "H.264 Video (x264)", tag("H264"), both, AV_PIX_FMT_YUV420P},
        {"libxvid", "Xvid MPEG-4 Video", tag("XVID"), both, AV_PIX_FMT_YUV420P},
        {"msmpeg4", "MPEG-4 Video Version 3", tag("DIV3"), both, AV_PIX_FMT_YUV420P},
        {"mpeg4", "DivX-compatible MPEG-4 Video", tag("DX50"), both, AV_PIX_FMT_YUV420P},
    };
    std::vector<VideoCodecEntry> usable;
    for (const auto& c : candidates) {
      if (trialOpen(c.encoder, true))
        usable.push_back(c);
    }
    return usable;
  }();
  return list;
}

AudioFormatRows::AudioFormatRows(std::string encoder, std::vector<AudioFormatRow> candidates)
    : encoder_(std::move(encoder)), candidates_(std::move(candidates)) {}

std::optional<AudioFormatRow> AudioFormatRows::open(size_t i) const {
  AudioFormatRow row = candidates_[i];
  // Layer III below 32 kHz (MPEG-2) goes up to 160 kbit/s; LAME opens with more but quietly
  // writes less than the row would say.
  if (encoder_ == "libmp3lame" && row.sampleRate < 32000 && row.bitRate > 160000)
    return std::nullopt;
  AudioEncoder trial;
  if (failed(trial.open(encoder_, row, row.channels, row.sampleRate)))
    return std::nullopt;
  row.wave = waveFormatOfEncoder(trial.context());
  return row;
}

bool AudioFormatRows::anyOpens() {
  while (taken_.empty() && next_ < candidates_.size()) {
    if (auto row = open(next_++))
      taken_.push_back(std::move(*row));
  }
  return !taken_.empty();
}

const std::vector<AudioFormatRow>& AudioFormatRows::rows() {
  std::call_once(rest_, [this] {
    anyOpens();
    for (; next_ < candidates_.size(); ++next_) {
      if (auto row = open(next_))
        taken_.push_back(std::move(*row));
    }
  });
  return taken_;
}

const std::vector<AudioCodecEntry>& audioCodecs() {
  static const std::vector<AudioCodecEntry> list = [] {
    quietFfmpegLog();
    const std::vector<std::pair<AudioCodecEntry, std::vector<AudioFormatRow>>> candidates = {
        {{"libmp3lame", "MPEG Layer-3 Audio (MP3)", {}},
         rows({48000, 44100, 32000, 22050}, {320, 192, 128, 64})},
        {{"mp2", "MPEG Layer-2 Audio (MP2)", {}},
         rows({48000, 44100, 32000}, {384, 256, 192, 128})},
        {{"ac3", "Dolby Digital AC-3 Audio", {}}, rows({48000, 44100}, {448, 192})},
        {{"adpcm_ima_wav", "IMA ADPCM Audio", {}},
         rows({48000, 44100, 32000, 22050, 11025, 8000}, {0})},
        {{"adpcm_ms", "Standard ADPCM Audio", {}},
         rows({48000, 44100, 32000, 22050, 11025, 8000}, {0})},
    };
    std::vector<AudioCodecEntry> usable;
    for (auto [c, formats] : candidates) {
      if (!trialOpen(c.encoder, false))
        continue;
      // Listed when at least one of its rows opens; the other rows wait until asked for.
      c.formatRows = std::make_shared<AudioFormatRows>(c.encoder, std::move(formats));
      if (c.formatRows->anyOpens())
        usable.push_back(std::move(c));
    }
    return usable;
  }();
  return list;
}

std::pair<int, int> encodableSize(const VideoCodecEntry& entry, int width, int height) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(entry.pixelFormat);
  if (d && d->log2_chroma_w > 0 && width > 1)
    width &= ~1;
  if (d && d->log2_chroma_h > 0 && height > 1)
    height &= ~1;
  return {width, height};
}

HResult VideoEncoder::open(const VideoCodecEntry& entry, int width, int height,
                           AVRational frameRate, double quality, int keyFrames) {
  const AVCodec* codec = avcodec_find_encoder_by_name(entry.encoder.c_str());
  if (!codec || width <= 0 || height <= 0)
    return kEncodeFailed;
  std::tie(width, height) = encodableSize(entry, width, height);
  if (frameRate.num <= 0)
    frameRate = {25, 1};
  context_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* c = context_.get();
  c->width = width;
  c->height = height;
  c->pix_fmt = entry.pixelFormat;
  c->time_base = av_inv_q(frameRate);
  c->framerate = frameRate;
  c->max_b_frames = 0;
  c->gop_size = std::max(1, keyFrames);
  c->codec_tag = entry.fourCc;
  // Threads pay off for large pictures; small ones encode faster on one.
  const bool large = width * height >= 300'000;
  c->thread_count = entry.encoder == "libx264" || entry.encoder == "huffyuv" || large ? 0 : 1;
  quality = std::clamp(quality, 0.0, 1.0);
  AVDictionary* options = nullptr;
  if (entry.encoder == "libx264") {
    const int crf = static_cast<int>(1 + (1.0 - quality) * 50);
    av_dict_set_int(&options, "crf", crf, 0);
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "bf", "0", 0);
  } else if (entry.caps & kCanQuality) {
    qscale_ = static_cast<int>(1.5 + (1.0 - quality) * 30);
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = qscale_ * FF_QP2LAMBDA;
  }
  if (entry.encoder == "mjpeg")
    c->color_range = AVCOL_RANGE_JPEG;
  const int r = avcodec_open2(c, codec, &options);
  av_dict_free(&options);
  if (r < 0) {
    context_.reset();
    return kEncodeFailed;
  }
  picture_ = makeFrame();
  picture_->format = c->pix_fmt;
  picture_->width = width;
  picture_->height = height;
  if (av_frame_get_buffer(picture_.get(), 0) < 0)
    return kOutOfMemory;
  return kOk;
}

HResult VideoEncoder::drain(const PacketSink& sink) {
  return drainPackets(context_.get(), 0, sink);
}

HResult VideoEncoder::encode(const AVFrame* frame, int64_t index, const PacketSink& sink) {
  if (!context_)
    return kEncodeFailed;
  if (!frame) {
    avcodec_send_frame(context_.get(), nullptr);
    return drain(sink);
  }
  AVFrame* picture = picture_.get();
  FramePtr same;
  if (frame->format == context_->pix_fmt && frame->width == context_->width &&
      frame->height == context_->height) {
    same.reset(av_frame_clone(frame));  // already the encoder's layout: no copy
    if (!same)
      return kOutOfMemory;
    picture = same.get();
  } else {
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), context_->width,
                                       context_->height, context_->pix_fmt, SWS_BICUBIC, nullptr,
                                       nullptr, nullptr));
    if (!scaler_)
      return kEncodeFailed;
    if (av_frame_make_writable(picture_.get()) < 0)
      return kOutOfMemory;
    sws_scale(scaler_.get(), frame->data, frame->linesize, 0, frame->height, picture_->data,
              picture_->linesize);
  }
  picture->pts = index;
  picture->pict_type = AV_PICTURE_TYPE_NONE;
  if (qscale_ > 0)
    picture->quality = qscale_ * FF_QP2LAMBDA;
  if (avcodec_send_frame(context_.get(), picture) < 0)
    return kEncodeFailed;
  return drain(sink);
}

HResult AudioEncoder::open(const std::string& encoder, const AudioFormatRow& row, int inChannels,
                           int inRate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
  if (!codec || inChannels <= 0 || inRate <= 0)
    return kEncodeFailed;
  context_.reset(avcodec_alloc_context3(codec));
  AVCodecContext* c = context_.get();
  c->sample_rate = row.sampleRate;
  av_channel_layout_default(&c->ch_layout, row.channels);
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  if (row.bitRate > 0)
    c->bit_rate = row.bitRate;
  c->time_base = {1, row.sampleRate};
  if (avcodec_open2(c, codec, nullptr) < 0) {
    context_.reset();
    return kEncodeFailed;
  }
  // Block codecs (ADPCM) write whole blocks of frame_size samples: that is their byte rate, not
  // the bit rate the context was given by default.
  const bool pcm = av_get_exact_bits_per_sample(c->codec_id) > 0 && c->frame_size == 0;
  if (row.bitRate == 0 && !pcm && c->block_align > 0 && c->frame_size > 0)
    c->bit_rate =
        av_rescale(static_cast<int64_t>(c->block_align) * 8, c->sample_rate, c->frame_size);
  inChannels_ = inChannels;
  AVChannelLayout inLayout;
  av_channel_layout_default(&inLayout, inChannels);
  SwrContext* swr = nullptr;
  if (swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &inLayout,
                          AV_SAMPLE_FMT_S16, inRate, 0, nullptr) < 0 ||
      swr_init(swr) < 0) {
    swr_free(&swr);
    return kEncodeFailed;
  }
  resampler_.reset(swr);
  fifo_.reset(av_audio_fifo_alloc(c->sample_fmt, row.channels, 4096));
  const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
  frameSize_ = c->frame_size > 0 && !variable ? c->frame_size : 1024;
  nextPts_ = 0;
  return kOk;
}

HResult AudioEncoder::drain(const PacketSink& sink) {
  // Take the priming delay out, so the sound starts at 0 like the picture.
  return drainPackets(context_.get(), context_->initial_padding, sink);
}

HResult AudioEncoder::sendFrames(bool final, const PacketSink& sink) {
  AVCodecContext* c = context_.get();
  const bool smallLast =
      c->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  while (av_audio_fifo_size(fifo_.get()) >= frameSize_ ||
         (final && av_audio_fifo_size(fifo_.get()) > 0)) {
    const int available = av_audio_fifo_size(fifo_.get());
    const int take = std::min(available, frameSize_);
    auto frame = makeFrame();
    frame->nb_samples = take < frameSize_ && !smallLast ? frameSize_ : take;
    frame->format = c->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    frame->sample_rate = c->sample_rate;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
      return kOutOfMemory;
    av_samples_set_silence(frame->data, 0, frame->nb_samples, c->ch_layout.nb_channels,
                           c->sample_fmt);
    av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), take);
    frame->pts = nextPts_;
    nextPts_ += frame->nb_samples;
    if (avcodec_send_frame(c, frame.get()) < 0)
      return kEncodeFailed;
    const HResult hr = drain(sink);
    if (failed(hr))
      return hr;
  }
  return kOk;
}

HResult AudioEncoder::encode(const int16_t* samples, int count, const PacketSink& sink) {
  if (!context_)
    return kEncodeFailed;
  AVCodecContext* c = context_.get();
  const int room = swr_get_out_samples(resampler_.get(), count);
  uint8_t** converted = nullptr;
  if (av_samples_alloc_array_and_samples(&converted, nullptr, c->ch_layout.nb_channels,
                                         std::max(room, 1), c->sample_fmt, 0) < 0) {
    return kOutOfMemory;
  }
  const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(samples)};
  const int got = swr_convert(resampler_.get(), converted, room, samples ? in : nullptr, count);
  if (got > 0)
    av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(converted), got);
  av_freep(&converted[0]);
  av_freep(&converted);
  return sendFrames(false, sink);
}

HResult AudioEncoder::flush(const PacketSink& sink) {
  if (!context_)
    return kEncodeFailed;
  HResult hr = encode(nullptr, 0, sink);
  if (succeeded(hr))
    hr = sendFrames(true, sink);
  if (failed(hr))
    return hr;
  avcodec_send_frame(context_.get(), nullptr);
  return drain(sink);
}

namespace {

// The "fmt " chunk that the WAV writer puts into a file for the stream; nothing when it cannot.
std::optional<WaveFormatEx> wavHeaderOf(const AVCodecContext* c) {
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, nullptr, "wav", nullptr) < 0 || !raw)
    return std::nullopt;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> out(raw, [](AVFormatContext* f) {
    if (f->pb) {
      uint8_t* bytes = nullptr;
      avio_close_dyn_buf(f->pb, &bytes);
      av_free(bytes);
    }
    avformat_free_context(f);
  });
  out->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(out.get(), nullptr);
  if (!stream || avcodec_parameters_from_context(stream->codecpar, c) < 0 ||
      avio_open_dyn_buf(&out->pb) < 0)
    return std::nullopt;
  stream->codecpar->codec_tag = 0;
  stream->time_base = {1, c->sample_rate};
  if (avformat_write_header(out.get(), nullptr) < 0)
    return std::nullopt;
  avio_flush(out->pb);
  uint8_t* bytes = nullptr;
  const int size = avio_get_dyn_buf(out->pb, &bytes);
  // RIFF header (12 bytes), then chunks: id, 32-bit size, body.
  for (int at = 12; at + 8 <= size;) {
    const uint32_t length = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                            static_cast<uint32_t>(bytes[at + 7]) << 24;
    if (std::memcmp(bytes + at, "fmt ", 4) == 0)
      return WaveFormatEx::fromBytes(bytes + at + 8,
                                     std::min<size_t>(length, static_cast<size_t>(size - at - 8)));
    at += 8 + static_cast<int>(length + (length & 1));
  }
  return std::nullopt;
}

}  // namespace

WaveFormatEx waveFormatOfEncoder(const AVCodecContext* c) {
  // What the file will say is what the WAV and AVI writers make of the stream (block alignment,
  // byte rate and extra bytes as they write them).
  if (auto header = wavHeaderOf(c))
    return *header;
  WaveFormatEx w;
  w.formatTag = static_cast<uint16_t>(riffTag(avformat_get_riff_audio_tags(), c->codec_id));
  w.channels = static_cast<uint16_t>(c->ch_layout.nb_channels);
  w.samplesPerSec = static_cast<uint32_t>(c->sample_rate);
  w.blockAlign = static_cast<uint16_t>(c->block_align > 0 ? c->block_align : 1);
  w.bitsPerSample = static_cast<uint16_t>(av_get_bits_per_sample(c->codec_id));
  w.avgBytesPerSec = static_cast<uint32_t>(c->bit_rate / 8);
  if (c->extradata_size > 0)
    w.extra.assign(c->extradata, c->extradata + c->extradata_size);
  return w;
}

}  // namespace kvn::media
