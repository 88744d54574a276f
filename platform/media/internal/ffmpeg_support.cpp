#include "platform/media/internal/ffmpeg_support.h"

#include <cstdlib>
#include <filesystem>

#include "platform/media/media_guids.h"
#include "platform/system/time_limits.h"

namespace kvn::media {

void quietFfmpegLog() {
  kvn::ffmpeg::quietLog();
}

std::shared_ptr<StreamDetails> copyDetails(const AVCodecParameters* parameters, AVRational timeBase,
                                           AVRational frameRate) {
  auto d = std::make_shared<StreamDetails>();
  d->parameters.reset(avcodec_parameters_alloc());
  if (parameters)
    avcodec_parameters_copy(d->parameters.get(), parameters);
  d->timeBase = timeBase;
  d->frameRate = frameRate;
  return d;
}

int InputFile::interrupted(void* self) {
  auto* file = static_cast<InputFile*>(self);
  if (file->abort_ && file->abort_->load())
    return 1;
  return std::chrono::steady_clock::now() > file->deadline_ ? 1 : 0;
}

void InputFile::armDeadline(std::chrono::seconds limit) {
  deadline_ = std::chrono::steady_clock::now() + system::scaledLimit(limit);
}

HResult InputFile::open(const std::string& path, std::chrono::seconds openLimit) {
  quietFfmpegLog();
  input_.reset();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec))
    return kFileNotFound;
  if (std::filesystem::file_size(path, ec) == 0)
    return kBadFile;
  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx)
    return kOutOfMemory;
  ctx->interrupt_callback.callback = &InputFile::interrupted;
  ctx->interrupt_callback.opaque = this;
  armDeadline(openLimit);
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) {
    return kUnknownFileType;  // ctx is freed on failure
  }
  input_.reset(ctx);
  if (avformat_find_stream_info(ctx, nullptr) < 0) {
    input_.reset();
    return kBadFile;
  }
  return kOk;
}

HResult writeFailureOf(int averror, HResult otherwise) {
  // AVERROR(e) is -e for the system's error numbers.
  return averror < 0 && averror > -4096 ? fileErrorOf(-averror, otherwise) : otherwise;
}

AVPixelFormat pixelFormatOf(const MediaType& type) {
  if (type.subtype == ids::kSubtypeRgb24)
    return AV_PIX_FMT_BGR24;
  if (type.subtype == ids::kSubtypeRgb32 || type.subtype == ids::kSubtypeArgb32) {
    return AV_PIX_FMT_BGRA;
  }
  return AV_PIX_FMT_NONE;
}

MediaType uncompressedVideoType(const Guid& subtype, int width, int height, int64_t frameTime) {
  MediaType t;
  t.majorType = ids::kMediaTypeVideo;
  t.subtype = subtype;
  const int bits = subtype == ids::kSubtypeRgb24 ? 24 : 32;
  const int stride = (width * bits / 8 + 3) & ~3;
  VideoInfoHeader info;
  info.avgTimePerFrame = frameTime;
  info.bitmap.width = width;
  info.bitmap.height = height;
  info.bitmap.bitCount = static_cast<uint16_t>(bits);
  info.bitmap.sizeImage = static_cast<uint32_t>(stride * height);
  t.fixedSizeSamples = true;
  t.sampleSize = info.bitmap.sizeImage;
  t.setVideoInfo(info);
  return t;
}

AVRational frameRateOf(const MediaType& type) {
  if (type.details && type.details->frameRate.num > 0 && type.details->frameRate.den > 0)
    return type.details->frameRate;
  const auto info = type.videoInfo();
  const int64_t frameTime = info ? info->avgTimePerFrame : 0;
  if (frameTime <= 0)
    return {25, 1};
  // The whole number n whose frame time, cut or rounded to 100 ns, is this one.
  const int64_t whole = (kUnitsPerSecond + frameTime / 2) / frameTime;
  for (const int64_t n : {whole, whole + 1, whole - 1}) {
    if (n > 0 && (kUnitsPerSecond / n == frameTime || (kUnitsPerSecond + n / 2) / n == frameTime))
      return {static_cast<int>(n), 1};
  }
  // n * 1000 / 1001 (television rates): the frame time is 1001 * 10^7 / (n * 1000).
  const int64_t television = (kUnitsPerSecond * 1001 / 1000 + frameTime / 2) / frameTime;
  if (television > 0 && std::llabs(kUnitsPerSecond * 1001 / (television * 1000) - frameTime) <= 1)
    return {static_cast<int>(television * 1000), 1001};
  AVRational rate;
  av_reduce(&rate.num, &rate.den, kUnitsPerSecond, frameTime, 65535);
  return rate;
}

std::shared_ptr<StreamDetails> frameRateDetails(AVRational frameRate) {
  auto d = std::make_shared<StreamDetails>();
  d->frameRate = frameRate;
  d->timeBase = av_inv_q(frameRate);
  return d;
}

std::pair<int, int> frameSizeOf(const MediaType& type) {
  const auto info = type.videoInfo();
  if (!info)
    return {0, 0};
  return {std::abs(info->bitmap.width), std::abs(info->bitmap.height)};
}

const AVFrame* frameInFormat(const AVFrame* frame, AVPixelFormat format, SwsPtr& scaler,
                             FramePtr& converted) {
  if (frame->format == format)
    return frame;
  if (!converted || converted->width != frame->width || converted->height != frame->height ||
      converted->format != format) {
    converted = makeFrame();
    converted->format = format;
    converted->width = frame->width;
    converted->height = frame->height;
    if (av_frame_get_buffer(converted.get(), 0) < 0)
      return nullptr;
  }
  scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                    static_cast<AVPixelFormat>(frame->format), frame->width,
                                    frame->height, format, SWS_POINT, nullptr, nullptr, nullptr));
  if (!scaler || av_frame_make_writable(converted.get()) < 0)
    return nullptr;
  sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, converted->data,
            converted->linesize);
  return converted.get();
}

uint32_t riffTag(const AVCodecTag* table, AVCodecID id) {
  const AVCodecTag* tables[] = {table, nullptr};
  return av_codec_get_tag(tables, id);
}

MediaType mediaTypeOfStream(const AVStream* stream) {
  const AVCodecParameters* par = stream->codecpar;
  MediaType t;
  AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  auto details = copyDetails(par, stream->time_base, rate);
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    t.majorType = ids::kMediaTypeVideo;
    uint32_t tag = par->codec_tag;
    if (tag == 0)
      tag = riffTag(avformat_get_riff_video_tags(), par->codec_id);
    VideoInfoHeader info;
    info.bitmap.width = par->width;
    info.bitmap.height = par->height;
    info.bitmap.bitCount =
        static_cast<uint16_t>(par->bits_per_coded_sample > 0 ? par->bits_per_coded_sample : 24);
    info.bitmap.compression = tag;
    info.bitmap.sizeImage = static_cast<uint32_t>(par->width * par->height * 3);
    info.bitRate = static_cast<uint32_t>(par->bit_rate);
    if (rate.num > 0)
      info.avgTimePerFrame = av_rescale(kUnitsPerSecond, rate.den, rate.num);
    if (par->codec_id == AV_CODEC_ID_RAWVIDEO && tag == 0) {
      t.subtype = info.bitmap.bitCount == 24 ? ids::kSubtypeRgb24 : ids::kSubtypeRgb32;
    } else {
      t.subtype = Guid::fromFourCc(tag);
      t.temporalCompression = true;
    }
    t.setVideoInfo(info);
  } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
    t.majorType = ids::kMediaTypeAudio;
    uint32_t tag = riffTag(avformat_get_riff_audio_tags(), par->codec_id);
    WaveFormatEx w;
    w.formatTag = static_cast<uint16_t>(tag);
    w.channels = static_cast<uint16_t>(par->ch_layout.nb_channels);
    w.samplesPerSec = static_cast<uint32_t>(par->sample_rate);
    w.bitsPerSample = static_cast<uint16_t>(par->bits_per_coded_sample);
    w.blockAlign = static_cast<uint16_t>(par->block_align);
    w.avgBytesPerSec = static_cast<uint32_t>(par->bit_rate / 8);
    if (tag == 1) {
      w.blockAlign = static_cast<uint16_t>(w.channels * w.bitsPerSample / 8);
      w.avgBytesPerSec = w.blockAlign * w.samplesPerSec;
    }
    if (par->extradata_size > 0 && tag != 1) {
      w.extra.assign(par->extradata, par->extradata + par->extradata_size);
    }
    t.subtype = Guid::fromFourCc(tag);
    t.fixedSizeSamples = tag == 1;
    t.sampleSize = tag == 1 ? w.blockAlign : 0;
    t.setWaveFormat(w);
  }
  t.details = details;
  return t;
}

}  // namespace kvn::media
