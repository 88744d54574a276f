#include "platform/media/internal/media_reader.h"

namespace kvn::media {

namespace {
constexpr auto kReadLimit = std::chrono::seconds(10);
}

int64_t unitsOf(int64_t ts, AVRational timeBase) {
  return av_rescale_q(ts, timeBase, kUnitTimeBase);
}

HResult MediaReader::open(const std::string& path, AVMediaType kind,
                          const std::atomic<bool>* abort) {
  file_.setAbortFlag(abort);
  HResult hr = file_.open(path);
  if (failed(hr))
    return hr;
  AVFormatContext* ctx = file_.context();
  stream_ = nullptr;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    if (ctx->streams[i]->codecpar->codec_type == kind && !stream_ &&
        !(ctx->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      stream_ = ctx->streams[i];
    } else {
      ctx->streams[i]->discard = AVDISCARD_ALL;
    }
  }
  if (!stream_)
    return kNoStream;
  return kOk;
}

void MediaReader::close() {
  decoder_.reset();
  file_.close();
  stream_ = nullptr;
  flushing_ = false;
  lastTime_ = 0;
}

HResult MediaReader::openDecoder() {
  if (decoder_)
    return kOk;
  const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
  if (!codec)
    return kDecodeFailed;
  decoder_.reset(avcodec_alloc_context3(codec));
  if (!decoder_)
    return kOutOfMemory;
  if (avcodec_parameters_to_context(decoder_.get(), stream_->codecpar) < 0)
    return kDecodeFailed;
  decoder_->pkt_timebase = stream_->time_base;
  // Pictures decode on the codec's own threads (as many as asked); sound on this one.
  decoder_->thread_count =
      stream_->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? decoderThreads_ : 1;
  if (avcodec_open2(decoder_.get(), codec, nullptr) < 0) {
    decoder_.reset();
    return kDecodeFailed;
  }
  return kOk;
}

HResult MediaReader::seek(int64_t time) {
  if (!stream_)
    return kNoStream;
  flushing_ = false;
  if (decoder_)
    avcodec_flush_buffers(decoder_.get());
  const int64_t ts = av_rescale_q(std::max<int64_t>(time, 0), kUnitTimeBase, stream_->time_base);
  file_.armDeadline(kReadLimit);
  if (av_seek_frame(file_.context(), stream_->index, ts, AVSEEK_FLAG_BACKWARD) < 0) {
    // Files without an index: read from the start.
    av_seek_frame(file_.context(), stream_->index, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
  }
  return kOk;
}

HResult MediaReader::nextPacket(PacketPtr* packet) {
  if (!stream_)
    return kNoStream;
  auto p = makePacket();
  for (;;) {
    file_.armDeadline(kReadLimit);
    const int r = av_read_frame(file_.context(), p.get());
    if (r < 0)
      return kFalse;  // the end, or a file that cannot be read further
    if (p->stream_index == stream_->index) {
      *packet = std::move(p);
      return kOk;
    }
    av_packet_unref(p.get());
  }
}

HResult MediaReader::nextFrame(FramePtr* frame, int64_t* time) {
  if (!stream_)
    return kNoStream;
  HResult hr = openDecoder();
  if (failed(hr))
    return hr;
  auto f = makeFrame();
  for (;;) {
    const int r = avcodec_receive_frame(decoder_.get(), f.get());
    if (r == 0) {
      int64_t ts = f->best_effort_timestamp;
      if (ts == AV_NOPTS_VALUE)
        ts = f->pts;
      int64_t t = ts == AV_NOPTS_VALUE ? lastTime_ : unitsOf(ts, stream_->time_base);
      lastTime_ = t;
      *time = t;
      *frame = std::move(f);
      return kOk;
    }
    if (r == AVERROR_EOF)
      return kFalse;
    if (flushing_)
      return kFalse;
    PacketPtr packet;
    if (nextPacket(&packet) != kOk) {
      flushing_ = true;
      avcodec_send_packet(decoder_.get(), nullptr);
      continue;
    }
    avcodec_send_packet(decoder_.get(), packet.get());  // a bad packet is skipped
  }
}

}  // namespace kvn::media
