#pragma once
// Engine-private: the video and audio compressor filters that monikers of the compressor
// categories bind to. Settings are made on the output pin (quality, key frames, format) before
// the graph runs; the encoder opens when it starts.
#include <map>

#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/encoders.h"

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
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  HResult deliverPacket(AVPacket* packet);
  VideoCodecEntry entry_;
  VideoEncoder encoder_;
  AVRational rate_{25, 1};
  bool running_ = false;
};

class AudioCompressorFilter : public Filter {
 public:
  explicit AudioCompressorFilter(AudioCodecEntry entry);
  const AudioCodecEntry& entry() const { return entry_; }
  // The wave format the encoder writes for format row i (opened once to learn it).
  HResult formatOfRow(int row, MediaType* type);
  HResult selectRow(int row);
  int selectedRow() const;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  HResult deliverPacket(AVPacket* packet);
  AudioCodecEntry entry_;
  int row_ = -1;
  std::map<int, MediaType> rowTypes_;
  AudioEncoder encoder_;
  bool running_ = false;
};

}  // namespace kvn::media
