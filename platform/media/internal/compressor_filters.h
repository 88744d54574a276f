#pragma once
// Engine-private: the video and audio compressor filters that monikers of the compressor
// categories bind to. Settings are made on the output pin (quality, key frames, format) before
// the graph runs; the encoder opens when it starts. Each encodes on a thread of its own (the
// streaming thread hands it the frames and goes on decoding), so video, sound and decoding keep
// several cores busy; the packets go downstream from that thread, in order.
#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/encoders.h"
#include "platform/media/internal/filter_worker.h"

namespace kvn::media {

class VideoCompressorFilter : public Filter {
 public:
  explicit VideoCompressorFilter(VideoCodecEntry entry);
  const VideoCodecEntry& entry() const { return entry_; }
  double quality = 1.0;
  int keyFrameRate = 60;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  void cancel() override { worker_.cancel(); }
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  HResult deliverPacket(AVPacket* packet);
  VideoCodecEntry entry_;
  VideoEncoder encoder_;
  AVRational rate_{25, 1};
  bool running_ = false;
  FilterWorker worker_{4};
};

class AudioCompressorFilter : public Filter {
 public:
  explicit AudioCompressorFilter(AudioCodecEntry entry);
  const AudioCodecEntry& entry() const { return entry_; }
  // The wave format the encoder writes for format row i (as its trial open learnt it).
  HResult formatOfRow(int row, MediaType* type);
  HResult selectRow(int row);
  int selectedRow() const;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  void cancel() override { worker_.cancel(); }
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  HResult deliverPacket(AVPacket* packet);
  AudioCodecEntry entry_;
  int row_ = -1;
  AudioEncoder encoder_;
  bool running_ = false;
  FilterWorker worker_{16};
};

}  // namespace kvn::media
