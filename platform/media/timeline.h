#pragma once
// The editing timeline: groups (one output stream each: video of a size and whole-number frame
// rate, or PCM audio), whose tracks are stacked by priority (0 at the bottom; a higher track
// covers the lower ones where it has a source), with sources (a span of a media file laid on a
// span of the timeline, stretched to the frame or placed unscaled in the middle) and
// transitions (an effect such as the compositor, with its properties). Times are seconds.
// A render engine turns a timeline into a filter graph; the timeline is read when it starts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/guid.h"
#include "platform/media/media_type.h"

namespace kvn::media {

enum class TimelineNodeType { Group, Composite, Track, Source, Transition };
enum class StretchMode { Stretch = 0, Crop = 1 };
enum class Interpolation { Jump = 0, Linear = 1 };

// Named 32-bit values of an effect, each at a time.
class PropertySetter {
 public:
  struct Property {
    std::string name;
    int32_t value = 0;
    double time = 0;
    Interpolation interpolation = Interpolation::Jump;
  };
  HResult addProperty(const std::string& name, int32_t value, double time = 0,
                      Interpolation interpolation = Interpolation::Jump);
  // The value that holds at time 0 (the last one added at or before it); nothing when unset.
  std::optional<int32_t> valueOf(const std::string& name) const;
  const std::vector<Property>& properties() const { return properties_; }

 private:
  std::vector<Property> properties_;
};
std::shared_ptr<PropertySetter> createPropertySetter();

class TimelineObject : public std::enable_shared_from_this<TimelineObject> {
 public:
  explicit TimelineObject(TimelineNodeType type) : type_(type) {}
  virtual ~TimelineObject() = default;
  TimelineNodeType type() const { return type_; }
  // Span on the timeline; stop must not be before start.
  HResult setStartStop(double start, double stop);
  HResult getStartStop(double* start, double* stop) const;
  int64_t start() const { return start_; }  // 100 ns units
  int64_t stop() const { return stop_; }
  // The class of the effect a transition runs.
  HResult setSubObjectGuid(const Guid& id);
  const Guid& subObjectGuid() const { return subObject_; }
  HResult setPropertySetter(std::shared_ptr<PropertySetter> setter);
  std::shared_ptr<PropertySetter> propertySetter() const { return setter_; }

 private:
  TimelineNodeType type_;
  int64_t start_ = 0;
  int64_t stop_ = 0;
  Guid subObject_;
  std::shared_ptr<PropertySetter> setter_;
};

class TimelineSource : public TimelineObject {
 public:
  TimelineSource() : TimelineObject(TimelineNodeType::Source) {}
  HResult setMediaName(const std::string& path);
  const std::string& mediaName() const { return mediaName_; }
  // The span of the media shown over the timeline span; unset: from 0 for the timeline length.
  HResult setMediaTimes(double start, double stop);
  HResult getMediaTimes(double* start, double* stop) const;
  bool hasMediaTimes() const { return hasMediaTimes_; }
  int64_t mediaStart() const { return mediaStart_; }
  int64_t mediaStop() const { return mediaStop_; }
  HResult setStretchMode(StretchMode mode);
  StretchMode stretchMode() const { return stretch_; }

 private:
  std::string mediaName_;
  bool hasMediaTimes_ = false;
  int64_t mediaStart_ = 0;
  int64_t mediaStop_ = 0;
  StretchMode stretch_ = StretchMode::Stretch;
};

class TimelineTransition : public TimelineObject {
 public:
  TimelineTransition() : TimelineObject(TimelineNodeType::Transition) {}
};

class TimelineTrack : public TimelineObject {
 public:
  TimelineTrack() : TimelineObject(TimelineNodeType::Track) {}
  HResult srcAdd(const std::shared_ptr<TimelineObject>& source);
  HResult transAdd(const std::shared_ptr<TimelineObject>& transition);
  const std::vector<std::shared_ptr<TimelineSource>>& sources() const { return sources_; }
  const std::vector<std::shared_ptr<TimelineTransition>>& transitions() const {
    return transitions_;
  }

 private:
  std::vector<std::shared_ptr<TimelineSource>> sources_;
  std::vector<std::shared_ptr<TimelineTransition>> transitions_;
};

class TimelineComposition : public TimelineObject {
 public:
  TimelineComposition() : TimelineObject(TimelineNodeType::Composite) {}
  explicit TimelineComposition(TimelineNodeType type) : TimelineObject(type) {}
  // Inserts a track at `priority` (0 = bottom; -1 = on top); tracks at or above it move up.
  HResult vTrackInsBefore(const std::shared_ptr<TimelineObject>& track, int priority);
  // Tracks from priority 0 upwards.
  const std::vector<std::shared_ptr<TimelineTrack>>& tracks() const { return tracks_; }

 private:
  std::vector<std::shared_ptr<TimelineTrack>> tracks_;
};

// The smart-recompression format: a format id (0) and a media type. When it equals the type of
// a source's own compressed video, the smart render engine copies that video unchanged.
struct SmartRecompressFormat {
  int32_t formatId = 0;
  MediaType mediaType;
};

class TimelineGroup : public TimelineComposition {
 public:
  TimelineGroup() : TimelineComposition(TimelineNodeType::Group) {}
  // A type with only the major type set is completed (video: 32-bit RGB 320 x 240; audio:
  // 16-bit PCM stereo at 44.1 kHz) and can be read back and changed.
  HResult setMediaType(const MediaType& type);
  HResult getMediaType(MediaType* type) const;
  HResult setOutputFps(double fps);
  double outputFps() const { return fps_; }
  HResult setSmartRecompressFormat(const SmartRecompressFormat& format);
  const std::optional<SmartRecompressFormat>& smartRecompressFormat() const { return smart_; }
  bool isVideo() const { return type_.isVideo(); }
  bool isAudio() const { return type_.isAudio(); }
  // End of the last source on any track (100 ns).
  int64_t length() const;

 private:
  MediaType type_;
  double fps_ = 15.0;
  std::optional<SmartRecompressFormat> smart_;
};

class Timeline {
 public:
  HResult createEmptyNode(TimelineNodeType type, std::shared_ptr<TimelineObject>* node);
  HResult addGroup(const std::shared_ptr<TimelineObject>& group);
  int groupCount() const { return static_cast<int>(groups_.size()); }
  HResult getGroup(int index, std::shared_ptr<TimelineGroup>* group) const;
  // The longest group (seconds).
  HResult getDuration(double* seconds) const;

 private:
  std::vector<std::shared_ptr<TimelineGroup>> groups_;
};

std::shared_ptr<Timeline> createTimeline();

}  // namespace kvn::media
