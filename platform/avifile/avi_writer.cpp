// AVI files opened for writing. Streams collect their packets (encoded video, audio bytes as
// given) in memory; the file is laid out by FFmpeg's AVI muxer when the last handle goes away.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "platform/avifile/bitmap_header.h"
#include "platform/avifile/compress_options.h"
#include "platform/avifile/internal/compressor_table.h"
#include "platform/avifile/internal/ffmpeg_owners.h"
#include "platform/avifile/internal/file_kinds.h"

namespace kvn::avifile::internal {
namespace {

// Audio written in large blocks is stored in packets of about this many seconds, so that the
// file interleaves finely.
constexpr double kAudioPacketSeconds = 0.1;

struct StoredPacket {
  PacketPtr packet;  // timestamps in the stream's time base
};

// One stream of the file being written.
struct StreamData {
  StreamInfo info;
  ParametersPtr parameters;  // set by the format (audio) or the compressor (video)
  AVRational timeBase{1, 1};
  std::vector<StoredPacket> packets;
  CodecContextPtr encoder;  // video through a compressed stream
};

AVCodecID pcmCodecFor(const WaveFormat& wave) {
  if (wave.formatTag == 3)
    return wave.bitsPerSample == 64 ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F32LE;
  switch (wave.bitsPerSample) {
    case 8:
      return AV_CODEC_ID_PCM_U8;
    case 24:
      return AV_CODEC_ID_PCM_S24LE;
    case 32:
      return AV_CODEC_ID_PCM_S32LE;
    default:
      return AV_CODEC_ID_PCM_S16LE;
  }
}

AVCodecID riffAudioCodec(uint16_t tag) {
  const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_id(tables, tag);
}

// Shared by the file handle and its streams; lays out the file when the last one goes.
class WriteState {
 public:
  explicit WriteState(std::string path) : path_(std::move(path)) {}
  ~WriteState() { layOut(); }

  std::vector<std::unique_ptr<StreamData>>& streams() { return streams_; }

 private:
  void flushEncoder(StreamData& s) {
    if (!s.encoder)
      return;
    avcodec_send_frame(s.encoder.get(), nullptr);
    while (true) {
      PacketPtr p(av_packet_alloc());
      if (avcodec_receive_packet(s.encoder.get(), p.get()) < 0)
        break;
      s.packets.push_back({std::move(p)});
    }
    s.encoder.reset();
  }

  void layOut() {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "avi", path_.c_str()) < 0 || !raw)
      return;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> out(raw, [](AVFormatContext* f) {
      if (f->pb)
        avio_closep(&f->pb);
      avformat_free_context(f);
    });
    std::vector<std::pair<StreamData*, AVStream*>> used;
    for (auto& s : streams_) {
      flushEncoder(*s);
      if (!s->parameters)
        continue;
      AVStream* st = avformat_new_stream(out.get(), nullptr);
      if (!st || avcodec_parameters_copy(st->codecpar, s->parameters.get()) < 0)
        return;
      st->time_base = s->timeBase;
      if (s->info.type == kStreamTypeVideo)
        st->avg_frame_rate = st->r_frame_rate = av_inv_q(s->timeBase);
      used.emplace_back(s.get(), st);
    }
    if (used.empty())
      return;  // nothing was given a format: the file stays empty
    if (avio_open(&out->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0)
      return;
    if (avformat_write_header(out.get(), nullptr) < 0)
      return;
    // All packets in time order, so the muxer can interleave without holding them back.
    struct Entry {
      AVPacket* packet;
      AVStream* stream;
      AVRational from;
    };
    std::vector<Entry> order;
    for (auto& [data, st] : used)
      for (StoredPacket& p : data->packets)
        order.push_back({p.packet.get(), st, data->timeBase});
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
      return av_compare_ts(a.packet->dts, a.from, b.packet->dts, b.from) < 0;
    });
    for (Entry& e : order) {
      e.packet->stream_index = e.stream->index;
      av_packet_rescale_ts(e.packet, e.from, e.stream->time_base);
      if (av_interleaved_write_frame(out.get(), e.packet) < 0)
        break;
    }
    av_write_trailer(out.get());
  }

  std::string path_;
  std::vector<std::unique_ptr<StreamData>> streams_;
};

class CompressedStream : public AviStream {
 public:
  CompressedStream(std::shared_ptr<WriteState> file, StreamData* data, const CompressorEntry& entry,
                   const CompressOptions& options)
      : file_(std::move(file)), data_(data), entry_(entry), options_(options) {}

  StreamInfo info() const override { return data_->info; }

  HResult readFormat(std::vector<uint8_t>* format) const override {
    if (!format)
      return kErrBadParam;
    format->assign(kBitmapHeaderSize, 0);
    {
      const auto b = input_.bytes();
      std::copy(b.begin(), b.end(), format->data());
    }
    return kOk;
  }

  // The format of the frames to come: an uncompressed 24-bit header.
  HResult setFormat(const void* format, int32_t size) override {
    if (!format || size < int32_t(kBitmapHeaderSize))
      return kErrBadParam;
    const BitmapInfoHeader h = headerOf(static_cast<const uint8_t*>(format));
    if (h.compression != kBitmapRgb || h.bitCount != 24 || h.width <= 0 || h.height == 0 ||
        h.width > 16384 || std::abs(h.height) > 16384)
      return kErrBadFormat;
    if (data_->encoder || data_->parameters)
      return kErrUnsupported;  // the format is set once
    const AVCodec* codec = avcodec_find_encoder_by_name(entry_.encoder);
    if (!codec)
      return kErrNoCompressor;
    CodecContextPtr c(avcodec_alloc_context3(codec));
    if (!c)
      return kErrMemory;
    const int width = h.width, height = std::abs(h.height);
    c->width = width;
    c->height = height;
    c->pix_fmt = av_get_pix_fmt(entry_.pixelFormat);
    c->time_base = data_->timeBase;
    c->framerate = av_inv_q(data_->timeBase);
    c->max_b_frames = 0;
    c->gop_size = options_.keyFrameEvery > 0 ? options_.keyFrameEvery : 12;
    c->codec_tag = entry_.handler;
    c->thread_count = 1;
    if (!entry_.lossless) {
      if (std::string(entry_.encoder) == "libx264") {
        const int crf = 51 - std::clamp(options_.quality, 0, 10000) * 51 / 10000;
        av_opt_set_int(c->priv_data, "crf", std::max(crf, 12), 0);
        av_opt_set(c->priv_data, "preset", "veryfast", 0);
      } else {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        qscale_ = 31 - std::clamp(options_.quality, 0, 10000) * 29 / 10000;
        c->global_quality = FF_QP2LAMBDA * qscale_;
      }
    }
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
      return kErrNoCompressor;
    ParametersPtr par(avcodec_parameters_alloc());
    if (!par || avcodec_parameters_from_context(par.get(), c.get()) < 0)
      return kErrMemory;
    par->codec_tag = entry_.handler;
    sws_.reset(sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, c->pix_fmt,
                              SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws_)
      return kErrInternal;
    input_ = h;
    bottomUp_ = h.height > 0;
    data_->encoder = std::move(c);
    data_->parameters = std::move(par);
    return kOk;
  }

  // One frame of pixel rows in the format set; `start` is its sample position.
  HResult write(int32_t start, int32_t samples, const void* data, int32_t bytes,
                uint32_t flags) override {
    AVCodecContext* c = data_->encoder.get();
    if (!c)
      return kErrBadFormat;
    const int rowBytes = int(rowSize(input_));
    const int height = c->height;
    if (!data || samples != 1 || start < 0 || bytes < rowBytes * height)
      return kErrBadParam;
    if (start <= lastStart_)
      return kErrBadParam;  // frames go forward
    FramePtr frame(av_frame_alloc());
    frame->format = c->pix_fmt;
    frame->width = c->width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
      return kErrMemory;
    const uint8_t* rows = static_cast<const uint8_t*>(data);
    const uint8_t* src[4] = {bottomUp_ ? rows + size_t(rowBytes) * size_t(height - 1) : rows,
                             nullptr, nullptr, nullptr};
    const int srcStride[4] = {bottomUp_ ? -rowBytes : rowBytes, 0, 0, 0};
    sws_scale(sws_.get(), src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = start;
    if (qscale_ > 0)
      frame->quality = FF_QP2LAMBDA * qscale_;
    if (flags & kWriteKeyFrame && start == 0)
      frame->pict_type = AV_PICTURE_TYPE_I;
    if (avcodec_send_frame(c, frame.get()) < 0)
      return kErrInternal;
    lastStart_ = start;
    while (true) {
      PacketPtr p(av_packet_alloc());
      if (avcodec_receive_packet(c, p.get()) < 0)
        break;
      data_->packets.push_back({std::move(p)});
    }
    data_->info.length = uint32_t(start + 1);
    return kOk;
  }

 private:
  std::shared_ptr<WriteState> file_;
  StreamData* data_;
  CompressorEntry entry_;
  CompressOptions options_;
  BitmapInfoHeader input_;
  bool bottomUp_ = true;
  int qscale_ = 0;
  int32_t lastStart_ = -1;
  SwsPtr sws_;
};

class WriteStream : public AviStream, public std::enable_shared_from_this<WriteStream> {
 public:
  WriteStream(std::shared_ptr<WriteState> file, StreamData* data)
      : file_(std::move(file)), data_(data) {}

  StreamInfo info() const override { return data_->info; }

  HResult readFormat(std::vector<uint8_t>* format) const override {
    if (!format)
      return kErrBadParam;
    *format = format_;
    return format_.empty() ? kErrNoData : kOk;
  }

  HResult setFormat(const void* format, int32_t size) override {
    if (!format || size <= 0)
      return kErrBadParam;
    const uint8_t* bytes = static_cast<const uint8_t*>(format);
    if (data_->info.type == kStreamTypeVideo) {
      if (size < int32_t(kBitmapHeaderSize))
        return kErrBadFormat;
      format_.assign(bytes, bytes + size);  // frames go through a compressed stream
      return kOk;
    }
    const std::optional<WaveFormat> parsed = WaveFormat::fromBytes(bytes, size_t(size));
    if (!parsed || parsed->channels == 0 || parsed->samplesPerSec == 0 || parsed->blockAlign == 0)
      return kErrBadFormat;
    const WaveFormat& wave = *parsed;
    if (data_->parameters)
      return kErrUnsupported;
    ParametersPtr par(avcodec_parameters_alloc());
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = wave.formatTag == 1 || wave.formatTag == 3 ? pcmCodecFor(wave)
                                                               : riffAudioCodec(wave.formatTag);
    if (par->codec_id == AV_CODEC_ID_NONE)
      return kErrBadFormat;
    par->codec_tag = wave.formatTag;
    av_channel_layout_default(&par->ch_layout, wave.channels);
    par->sample_rate = int(wave.samplesPerSec);
    par->block_align = wave.blockAlign;
    par->bit_rate = int64_t(wave.avgBytesPerSec) * 8;
    par->bits_per_coded_sample = wave.bitsPerSample;
    if (!wave.extra.empty()) {
      par->extradata =
          static_cast<uint8_t*>(av_mallocz(wave.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
      std::memcpy(par->extradata, wave.extra.data(), wave.extra.size());
      par->extradata_size = int(wave.extra.size());
    }
    const bool pcm = wave.formatTag == 1 || wave.formatTag == 3;
    if (!pcm && data_->info.sampleSize == 0) {
      // Chunks of their own (MP3 frames and the like): the header counts chunks, not blocks.
      par->block_align = 0;
    } else if (!pcm) {
      // Blocks of a fixed number of samples (ADPCM): that is the stream's rate, whatever byte
      // rate the format claimed.
      const int perBlock = av_get_audio_frame_duration2(par.get(), wave.blockAlign);
      if (perBlock > 0) {
        par->frame_size = perBlock;
        par->bit_rate = av_rescale(int64_t(wave.blockAlign) * 8, par->sample_rate, perBlock);
      }
    }
    data_->parameters = std::move(par);
    blockAlign_ = wave.blockAlign;
    if (pcm)
      data_->info.sampleSize = wave.blockAlign;  // PCM is counted in whole blocks
    format_.assign(bytes, bytes + size);
    return kOk;
  }

  // Audio: `samples` samples at `start`: whole blocks for a sample-sized stream, else that many
  // packets one after the other (split again by the codec's parser where it has one).
  HResult write(int32_t start, int32_t samples, const void* data, int32_t bytes,
                uint32_t /*flags*/) override {
    if (data_->info.type != kStreamTypeAudio)
      return kErrUnsupported;  // video frames go through a compressed stream
    if (!data_->parameters)
      return kErrBadFormat;
    const bool sampleSized = data_->info.sampleSize != 0;
    if (start < 0 || samples < 0 || bytes < 0 || (bytes > 0 && !data) ||
        (sampleSized && int64_t(samples) * blockAlign_ > bytes))
      return kErrBadParam;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    if (sampleSized) {
      const double perSecond = double(data_->info.rate) / double(data_->info.scale);
      const int32_t step = std::max<int32_t>(1, int32_t(perSecond * kAudioPacketSeconds));
      for (int32_t at = 0; at < samples; at += step) {
        const int32_t count = std::min(step, samples - at);
        if (!store(in + size_t(at) * blockAlign_, count * blockAlign_, int64_t(start) + at, count))
          return kErrMemory;
      }
    } else if (samples > 0) {
      std::vector<std::pair<const uint8_t*, int>> packets = split(in, bytes);
      if (int32_t(packets.size()) != samples)
        packets.assign(1, {in, bytes});  // no parser or other boundaries: one chunk
      int64_t at = start;
      for (auto& [p, size] : packets) {
        const int64_t duration = packets.size() == 1 ? samples : 1;
        if (!store(p, size, at, duration))
          return kErrMemory;
        at += duration;
      }
    }
    data_->info.length = std::max<uint32_t>(data_->info.length, uint32_t(start + samples));
    return kOk;
  }

  HResult makeCompressed(const CompressOptions& options, std::shared_ptr<AviStream>* out) override {
    if (!out)
      return kErrBadParam;
    if (data_->info.type != kStreamTypeVideo)
      return kErrUnsupported;
    const CompressorEntry* entry = compressorFor(options.handler);
    if (!entry || options.parms.empty())
      return kErrNoCompressor;
    data_->info.handler = entry->handler;
    *out = std::make_shared<CompressedStream>(file_, data_, *entry, options);
    return kOk;
  }

 private:
  bool store(const uint8_t* bytes, int size, int64_t pts, int64_t duration) {
    PacketPtr p(av_packet_alloc());
    if (!p || av_new_packet(p.get(), size) < 0)
      return false;
    if (size > 0)
      std::memcpy(p->data, bytes, size_t(size));
    p->pts = p->dts = pts;
    p->duration = duration;
    p->flags |= AV_PKT_FLAG_KEY;
    data_->packets.push_back({std::move(p)});
    return true;
  }

  // The codec's frames in the bytes; empty when the codec has no parser.
  std::vector<std::pair<const uint8_t*, int>> split(const uint8_t* in, int size) {
    std::vector<std::pair<const uint8_t*, int>> frames;
    std::unique_ptr<AVCodecParserContext, void (*)(AVCodecParserContext*)> parser(
        av_parser_init(data_->parameters->codec_id), av_parser_close);
    const AVCodec* decoder = avcodec_find_decoder(data_->parameters->codec_id);
    if (!parser || !decoder)
      return frames;
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), data_->parameters.get()) < 0)
      return frames;
    parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
    const uint8_t* at = in;
    int left = size;
    while (left > 0) {
      uint8_t* frame = nullptr;
      int frameSize = 0;
      const int used = av_parser_parse2(parser.get(), context.get(), &frame, &frameSize, at, left,
                                        AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
      if (used <= 0)
        break;
      if (frameSize > 0)
        frames.emplace_back(at + used - frameSize, frameSize);
      at += used;
      left -= used;
    }
    return frames;
  }

  std::shared_ptr<WriteState> file_;
  StreamData* data_;
  std::vector<uint8_t> format_;
  uint16_t blockAlign_ = 1;
};

class WriteFile : public AviFile {
 public:
  explicit WriteFile(std::shared_ptr<WriteState> state) : state_(std::move(state)) {}

  HResult getStream(uint32_t type, int index, std::shared_ptr<AviStream>* out) override {
    if (!out)
      return kErrBadParam;
    out->reset();
    int seen = 0;
    for (auto& s : state_->streams())
      if (s->info.type == type && seen++ == index) {
        *out = std::make_shared<WriteStream>(state_, s.get());
        return kOk;
      }
    return kErrNoData;
  }

  HResult createStream(const StreamInfo& info, std::shared_ptr<AviStream>* out) override {
    if (!out)
      return kErrBadParam;
    out->reset();
    if ((info.type != kStreamTypeVideo && info.type != kStreamTypeAudio) || info.rate == 0 ||
        info.scale == 0)
      return kErrBadParam;
    auto data = std::make_unique<StreamData>();
    data->info = info;
    data->info.length = 0;
    data->info.start = 0;
    AVRational tb{int(info.scale), int(info.rate)};
    av_reduce(&tb.num, &tb.den, tb.num, tb.den, INT32_MAX);
    data->timeBase = tb;
    StreamData* raw = data.get();
    state_->streams().push_back(std::move(data));
    *out = std::make_shared<WriteStream>(state_, raw);
    return kOk;
  }

 private:
  std::shared_ptr<WriteState> state_;
};

}  // namespace

HResult createWriteFile(const std::string& path, std::shared_ptr<AviFile>* out) {
  quietLibraries();
  // Created (emptied) now, so a path that cannot be written fails at once.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return kErrFileOpen;
  std::fclose(f);
  *out = std::make_shared<WriteFile>(std::make_shared<WriteState>(path));
  return kOk;
}

}  // namespace kvn::avifile::internal
