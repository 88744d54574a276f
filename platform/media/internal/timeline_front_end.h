#pragma once
// Engine-private: the filters a render engine puts into its graph for a timeline. Pictures on a
// group pin may come in any layout the decoder gives (the filters that need RGB convert them).
// TimelineFrontEnd renders the groups that are decoded and recomposed: one output pin per such
// group, giving pictures of the group's size at its frame rate (black where nothing plays, the
// tracks stacked by priority, the compositor laying its rectangle of the upper track over the
// lower) or 16-bit PCM of the group's format (the tracks mixed, silence where nothing plays).
// TimelineSourceReader gives the packets of one source's compressed video as stored, for the
// smart render engine's direct stream copy; its output pin offers positions that replace the
// source's media times.
#include <deque>

#include "platform/media/internal/ffmpeg_support.h"

#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/media_reader.h"
#include "platform/media/timeline.h"

namespace kvn::media {

class VideoGroupRenderer;
class AudioGroupRenderer;

class TimelineFrontEnd : public Filter {
 public:
  // Every group plays for `length` (the timeline's), silent or black after its last source.
  TimelineFrontEnd(std::vector<std::shared_ptr<TimelineGroup>> groups, int64_t length);
  ~TimelineFrontEnd() override;
  // The output pin of the i-th group given to the constructor.
  Pin* groupPin(size_t i);

 protected:
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  void cancel() override { abort_ = true; }
  bool isSource() const override { return true; }
  std::optional<int64_t> nextTime() override;
  HResult pushNext() override;

 private:
  struct Output;
  const AVFrame* wholePicture(Output& out, int64_t t);
  const AVFrame* withOverlays(Output& out, int64_t t, const AVFrame* decoded,
                              const std::vector<std::pair<size_t, int>>& above);
  std::vector<std::unique_ptr<Output>> outputs_;
  int64_t length_ = 0;
  std::atomic<bool> abort_{false};
};

class TimelineSourceReader : public Filter {
 public:
  TimelineSourceReader(std::shared_ptr<TimelineSource> source, MediaType type);

 protected:
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  void cancel() override { abort_ = true; }
  bool isSource() const override { return true; }
  std::optional<int64_t> nextTime() override;
  HResult pushNext() override;

 private:
  friend class SourcePositionPin;
  std::shared_ptr<TimelineSource> source_;
  MediaType type_;
  MediaReader reader_;
  PacketPtr pending_;
  int64_t pendingTime_ = 0;
  bool ended_ = true;
  bool started_ = false;
  int64_t from_ = 0;
  int64_t to_ = 0;
  std::optional<int64_t> overrideStart_;
  std::optional<int64_t> overrideStop_;
  int64_t position_ = 0;
  std::atomic<bool> abort_{false};
};

// The video type of a file's first video stream, as a group's smart format is compared with.
HResult sourceVideoType(const std::string& path, MediaType* type);
// Whether copying `source` unchanged gives the group's recompression format.
bool copiesUnchanged(const TimelineGroup& group, const MediaType& sourceType);

}  // namespace kvn::media
