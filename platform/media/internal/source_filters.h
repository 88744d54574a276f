#pragma once
// Engine-private: the asynchronous file source (its output offers the file's container type)
// and the decoder of a playback graph (one output per first video and first audio stream,
// decoded to RGB32 pictures and 16-bit PCM, played over the graph's range). Pictures of the
// stream's own size go out in the decoder's layout, as a timeline's do: the filters that need
// RGB convert them, once.
#include <deque>

#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/media_reader.h"

namespace kvn::media {

class FileSourceFilter : public Filter, public FileSourceControl {
 public:
  FileSourceFilter();
  HResult load(const std::string& path) override;

 protected:
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;

 private:
  std::string path_;
  Guid container_;
};

// The subtype of a container by libavformat's name for it.
Guid containerSubtype(const char* formatName);

class MediaDecoderFilter : public Filter {
 public:
  MediaDecoderFilter();

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  void connected(Pin& pin) override;
  HResult start() override;
  void stop() override;
  void cancel() override { abort_ = true; }
  bool isSource() const override { return true; }
  std::optional<int64_t> nextTime() override;
  HResult pushNext() override;

 private:
  struct Output {
    Pin* pin = nullptr;
    MediaType type;
    MediaReader reader;
    bool ended = false;
    FramePtr pending;  // converted, ready to deliver
    int64_t pendingTime = 0;
    SwsPtr scaler;
    SwrPtr resampler;
    int64_t nextSample = -1;  // audio: index of the next sample at the output rate
  };
  HResult fill(Output& out);
  std::string path_;
  Output video_;
  Output audio_;
  int64_t start_ = 0;
  int64_t stop_ = INT64_MAX;
  std::atomic<bool> abort_{false};
};

}  // namespace kvn::media
