#pragma once
// Engine-private: reads one stream of a media file: its packets as stored, or its decoded frames
// with times in 100 ns units. Seeking goes to the key frame at or before the wanted time. Reads
// are bounded by the input's interrupt callback, so a damaged file ends a read, never hangs it.
#include <string>

#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

class MediaReader {
 public:
  // Opens the first stream of `kind`; kNoStream when the file has none.
  HResult open(const std::string& path, AVMediaType kind, const std::atomic<bool>* abort = nullptr);
  // Lets the file and its decoder go (their threads and buffers); open may follow.
  void close();
  // The threads a video decoder opened after this call uses; 0 (the default): one per core.
  // Each holds pictures of its own, so a reader that feeds a slower encoder takes few.
  void setDecoderThreads(int threads) { decoderThreads_ = threads; }
  const AVStream* stream() const { return stream_; }
  AVFormatContext* context() const { return file_.context(); }
  // Starts reading at the key frame at or before `time`.
  HResult seek(int64_t time);
  // The next packet of the stream; kFalse at the end.
  HResult nextPacket(PacketPtr* packet);
  // The next decoded frame and its time; kFalse at the end. Undecodable packets are skipped.
  HResult nextFrame(FramePtr* frame, int64_t* time);

 private:
  HResult openDecoder();
  InputFile file_;
  AVStream* stream_ = nullptr;
  CodecContextPtr decoder_;
  bool flushing_ = false;
  int64_t lastTime_ = 0;
  int decoderThreads_ = 0;
};

int64_t unitsOf(int64_t ts, AVRational timeBase);

}  // namespace kvn::media
