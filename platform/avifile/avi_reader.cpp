// AVI files opened for reading: stream information and formats from FFmpeg's demuxer, audio
// samples as the stream's bytes in whole blocks, and frame access by decoding.
#include <algorithm>
#include <cstring>

#include "platform/avifile/bitmap_header.h"
#include "platform/avifile/frame_access.h"
#include "platform/avifile/internal/ffmpeg_owners.h"
#include "platform/avifile/internal/file_kinds.h"

namespace kvn::avifile::internal {
namespace {

// How far ahead a frame may lie before access seeks instead of decoding on.
constexpr int kDecodeAheadLimit = 50;

int64_t frameCount(const AVStream* s) {
  if (s->nb_frames > 0)
    return s->nb_frames;
  if (s->duration > 0)
    return s->duration;  // AVI streams count in frames of their time base
  return 0;
}

uint16_t blockAlignOf(const AVCodecParameters* p) {
  if (p->block_align > 0)
    return uint16_t(p->block_align);
  const int bits = p->bits_per_coded_sample > 0 ? p->bits_per_coded_sample : 8;
  return uint16_t(std::max(1, p->ch_layout.nb_channels * bits / 8));
}

class ReadFile;

class VideoFrameAccess : public FrameAccess {
 public:
  VideoFrameAccess(InputPtr input, int streamIndex, CodecContextPtr decoder)
      : input_(std::move(input)), streamIndex_(streamIndex), decoder_(std::move(decoder)) {
    const AVStream* s = input_->streams[streamIndex_];
    startTime_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    header_.width = decoder_->width;
    header_.height = decoder_->height;
    header_.bitCount = 24;
    header_.sizeImage = rowSize(header_) * uint32_t(header_.height);
  }

  const uint8_t* getFrame(int32_t sample) override {
    if (sample < 0)
      return nullptr;
    if (currentIndex_ == sample && !current_.empty())
      return current_.data();
    if (currentIndex_ < 0 || sample < currentIndex_ || sample > currentIndex_ + kDecodeAheadLimit)
      seekBefore(sample);
    while (true) {
      if (pending_) {
        const int64_t index = indexOf(pending_.get());
        if (index > sample && !current_.empty() && currentIndex_ < sample)
          return current_.data();  // nothing decodes at `sample`: the frame before still shows
        if (!convert(pending_.get()))
          return nullptr;
        currentIndex_ = index;
        pending_.reset();
        if (index >= sample)
          return current_.data();
      }
      if (!decodeNext())
        return nullptr;
    }
  }

 private:
  int64_t indexOf(const AVFrame* frame) const {
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
      ts = frame->pts;
    return ts == AV_NOPTS_VALUE ? currentIndex_ + 1 : ts - startTime_;
  }

  void seekBefore(int32_t sample) {
    av_seek_frame(input_.get(), streamIndex_, startTime_ + sample, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(decoder_.get());
    pending_.reset();
    ended_ = false;
    current_.clear();
    currentIndex_ = -1;
  }

  // Decodes the next frame into pending_; false at the end of the stream or on an error.
  bool decodeNext() {
    FramePtr frame(av_frame_alloc());
    while (true) {
      const int got = avcodec_receive_frame(decoder_.get(), frame.get());
      if (got == 0) {
        pending_ = std::move(frame);
        return true;
      }
      if (got != AVERROR(EAGAIN))
        return false;
      if (ended_)
        return false;
      PacketPtr packet(av_packet_alloc());
      int read = 0;
      while ((read = av_read_frame(input_.get(), packet.get())) >= 0 &&
             packet->stream_index != streamIndex_)
        av_packet_unref(packet.get());
      if (read < 0) {
        ended_ = true;
        avcodec_send_packet(decoder_.get(), nullptr);
      } else if (avcodec_send_packet(decoder_.get(), packet.get()) < 0 && packet->size > 0) {
        continue;  // a damaged packet: go on with the next one
      }
    }
  }

  bool convert(const AVFrame* frame) {
    if (frame->width != header_.width || frame->height != header_.height)
      return false;
    sws_.reset(sws_getCachedContext(sws_.release(), frame->width, frame->height,
                                    AVPixelFormat(frame->format), frame->width, frame->height,
                                    AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!sws_)
      return false;
    const int rowBytes = int(rowSize(header_));
    current_.assign(kBitmapHeaderSize + header_.sizeImage, 0);
    {
      const auto b = header_.bytes();
      std::copy(b.begin(), b.end(), current_.data());
    }
    uint8_t* pixels = current_.data() + kBitmapHeaderSize;
    // Bottom row first: start at the last row and step backwards.
    uint8_t* dst[4] = {pixels + size_t(rowBytes) * size_t(header_.height - 1), nullptr, nullptr,
                       nullptr};
    int dstStride[4] = {-rowBytes, 0, 0, 0};
    sws_scale(sws_.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
    return true;
  }

  InputPtr input_;
  int streamIndex_;
  CodecContextPtr decoder_;
  SwsPtr sws_;
  int64_t startTime_ = 0;
  BitmapInfoHeader header_;
  std::vector<uint8_t> current_;
  int64_t currentIndex_ = -1;
  FramePtr pending_;
  bool ended_ = false;
};

// The samples of an audio stream: whole blocks of `blockAlign` bytes when the stream is sample
// sized (PCM, ADPCM), or one sample per stored packet (MP3 and other variable streams).
struct AudioSamples {
  bool sampleSized = true;
  uint32_t blockAlign = 1;
  std::vector<uint8_t> bytes;
  std::vector<size_t> packetEnds;  // packet mode: where each packet ends in `bytes`

  int64_t count() const {
    return sampleSized ? int64_t(bytes.size() / blockAlign) : int64_t(packetEnds.size());
  }
  size_t offsetOf(int64_t sample) const {
    if (sampleSized)
      return size_t(sample) * blockAlign;
    return sample == 0 ? 0 : packetEnds[size_t(sample - 1)];
  }
};

class ReadStream : public AviStream {
 public:
  ReadStream(std::string path, int streamIndex, StreamInfo info, std::vector<uint8_t> format,
             AudioSamples audio = {})
      : path_(std::move(path)),
        streamIndex_(streamIndex),
        info_(std::move(info)),
        format_(std::move(format)),
        audio_(std::move(audio)) {}

  StreamInfo info() const override { return info_; }

  HResult readFormat(std::vector<uint8_t>* format) const override {
    if (!format)
      return kErrBadParam;
    *format = format_;
    return kOk;
  }

  HResult read(int32_t start, int32_t samples, void* buffer, int32_t bufferBytes,
               int32_t* bytesRead, int32_t* samplesRead) override {
    if (bytesRead)
      *bytesRead = 0;
    if (samplesRead)
      *samplesRead = 0;
    if (info_.type != kStreamTypeAudio)
      return kErrUnsupported;
    if (start < 0 || samples < 0 || (buffer && bufferBytes < 0))
      return kErrBadParam;
    const int64_t first = std::min<int64_t>(int64_t(start) - info_.start, audio_.count());
    int64_t count = std::clamp<int64_t>(samples, 0, std::max<int64_t>(audio_.count() - first, 0));
    if (first < 0)
      return kErrBadParam;
    const size_t from = audio_.offsetOf(first);
    // With a buffer: only the whole samples that fit.
    while (buffer && count > 0 && audio_.offsetOf(first + count) - from > size_t(bufferBytes)) {
      if (audio_.sampleSized)
        count = int64_t(size_t(bufferBytes) / audio_.blockAlign);
      else
        --count;
    }
    const size_t size = audio_.offsetOf(first + count) - from;
    if (buffer && size > 0)
      std::memcpy(buffer, audio_.bytes.data() + from, size);
    if (bytesRead)
      *bytesRead = int32_t(size);
    if (samplesRead)
      *samplesRead = int32_t(count);
    return kOk;
  }

  HResult openFrameAccess(std::unique_ptr<FrameAccess>* out) override {
    if (!out)
      return kErrBadParam;
    if (info_.type != kStreamTypeVideo)
      return kErrUnsupported;
    InputPtr input = openInput(path_);
    if (!input)
      return kErrFileRead;
    const AVCodecParameters* par = input->streams[streamIndex_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
      return kErrNoCompressor;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), par) < 0)
      return kErrMemory;
    decoder->pkt_timebase = input->streams[streamIndex_]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0 || decoder->width <= 0 ||
        decoder->height <= 0)
      return kErrNoCompressor;
    *out = std::make_unique<VideoFrameAccess>(std::move(input), streamIndex_, std::move(decoder));
    return kOk;
  }

 private:
  std::string path_;
  int streamIndex_;
  StreamInfo info_;
  std::vector<uint8_t> format_;
  AudioSamples audio_;
};

class ReadFile : public AviFile {
 public:
  ReadFile(std::string path, InputPtr input) : path_(std::move(path)), input_(std::move(input)) {}

  HResult getStream(uint32_t type, int index, std::shared_ptr<AviStream>* out) override {
    if (!out)
      return kErrBadParam;
    out->reset();
    const AVMediaType wanted = type == kStreamTypeVideo   ? AVMEDIA_TYPE_VIDEO
                               : type == kStreamTypeAudio ? AVMEDIA_TYPE_AUDIO
                                                          : AVMEDIA_TYPE_UNKNOWN;
    int seen = 0;
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
      const AVStream* s = input_->streams[i];
      if (s->codecpar->codec_type != wanted)
        continue;
      if (wanted == AVMEDIA_TYPE_VIDEO && (s->disposition & AV_DISPOSITION_ATTACHED_PIC))
        continue;
      if (seen++ != index)
        continue;
      return wanted == AVMEDIA_TYPE_VIDEO ? makeVideo(int(i), out) : makeAudio(int(i), out);
    }
    return kErrNoData;
  }

  HResult createStream(const StreamInfo&, std::shared_ptr<AviStream>* out) override {
    if (out)
      out->reset();
    return kErrUnsupported;  // opened for reading
  }

 private:
  HResult makeVideo(int index, std::shared_ptr<AviStream>* out) {
    const AVStream* s = input_->streams[index];
    const AVCodecParameters* p = s->codecpar;
    if (p->width <= 0 || p->height <= 0)
      return kErrBadFormat;
    StreamInfo info;
    info.type = kStreamTypeVideo;
    info.handler = p->codec_tag;
    AVRational rate = av_inv_q(s->time_base);
    if (rate.num <= 0 || rate.den <= 0)
      rate = s->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
      return kErrBadFormat;
    info.rate = uint32_t(rate.num);
    info.scale = uint32_t(rate.den);
    info.length = uint32_t(frameCount(s));
    info.frameWidth = p->width;
    info.frameHeight = p->height;
    info.suggestedBufferSize = 0;
    BitmapInfoHeader header;
    header.width = p->width;
    header.height = p->height;
    header.bitCount = uint16_t(p->bits_per_coded_sample > 0 ? p->bits_per_coded_sample : 24);
    header.compression = p->codec_tag;
    header.sizeImage = rowSize(header) * uint32_t(p->height);
    std::vector<uint8_t> format(kBitmapHeaderSize);
    {
      const auto b = header.bytes();
      std::copy(b.begin(), b.end(), format.data());
    }
    *out = std::make_shared<ReadStream>(path_, index, info, std::move(format));
    return kOk;
  }

  HResult makeAudio(int index, std::shared_ptr<AviStream>* out) {
    const AVCodecParameters* p = input_->streams[index]->codecpar;
    const uint16_t blockAlign = blockAlignOf(p);
    WaveFormat wave;
    wave.formatTag = uint16_t(p->codec_tag);
    wave.channels = uint16_t(p->ch_layout.nb_channels);
    wave.samplesPerSec = uint32_t(p->sample_rate);
    wave.avgBytesPerSec = uint32_t(p->bit_rate / 8);
    wave.blockAlign = blockAlign;
    wave.bitsPerSample = uint16_t(p->bits_per_coded_sample);
    if (p->extradata && p->extradata_size > 0)
      wave.extra.assign(p->extradata, p->extradata + p->extradata_size);
    if (wave.samplesPerSec == 0 || wave.channels == 0)
      return kErrBadFormat;

    // The stream's packets, read once from a demuxer of its own. The stream is sample sized
    // when every packet holds whole blocks and lasts as many samples as it has blocks.
    InputPtr input = openInput(path_);
    if (!input)
      return kErrFileRead;
    AudioSamples audio;
    audio.blockAlign = blockAlign;
    PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
      if (packet->stream_index == index && packet->size > 0) {
        if (packet->size % blockAlign != 0 || packet->duration != packet->size / blockAlign)
          audio.sampleSized = false;
        audio.bytes.insert(audio.bytes.end(), packet->data, packet->data + packet->size);
        audio.packetEnds.push_back(audio.bytes.size());
      }
      av_packet_unref(packet.get());
    }
    if (audio.sampleSized) {
      audio.bytes.resize(audio.bytes.size() / blockAlign * blockAlign);
      audio.packetEnds.clear();
    }
    const AVRational tb = input_->streams[index]->time_base;
    if (tb.num <= 0 || tb.den <= 0)
      return kErrBadFormat;
    StreamInfo info;
    info.type = kStreamTypeAudio;
    info.rate = uint32_t(tb.den);
    info.scale = uint32_t(tb.num);
    info.sampleSize = audio.sampleSized ? blockAlign : 0;
    info.length = uint32_t(audio.count());
    info.suggestedBufferSize = uint32_t(std::min<size_t>(audio.bytes.size(), 1 << 20));
    *out = std::make_shared<ReadStream>(path_, index, info, wave.bytes(), std::move(audio));
    return kOk;
  }

  std::string path_;
  InputPtr input_;
};

}  // namespace

HResult openReadFile(const std::string& path, std::shared_ptr<AviFile>* out) {
  InputPtr input = openInput(path);
  if (!input)
    return kErrFileOpen;
  *out = std::make_shared<ReadFile>(path, std::move(input));
  return kOk;
}

}  // namespace kvn::avifile::internal
