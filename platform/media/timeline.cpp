/*
 * Holds an editing timeline as a tree of shared nodes and checks what is put into it. Times come
 * in as seconds, are kept as whole 100 ns units and are turned back into seconds by the getters.
 * Nodes are made empty, filled by their setters and hung into a track, composition or group, each
 * of which casts the node to the kind it takes and refuses others. The parent keeps a pointer, not
 * a copy, so a node can still be changed after it is added. Lengths are worked out from the
 * sources on request, and a refused call leaves the stored state as it was.
 */
#include "platform/media/timeline.h"

#include <cmath>

#include "platform/media/media_guids.h"

namespace kvn::media {
namespace {

constexpr double kUnits = 10'000'000.0;

// Rounds to the nearest unit, since a decimal time times 10,000,000 may fall just short of a whole
// number and would lose a unit if cut off. A third of a second becomes 3,333,333.
int64_t unitsOfSeconds(double s) {
  return static_cast<int64_t>(std::llround(s * kUnits));
}

// Equal ends are allowed and give an empty span. The upper limit keeps the conversion in range:
// 1e9 s is 1e16 units, well inside 64 bits. NaN and infinity are turned away by isfinite.
bool validSpan(double start, double stop) {
  return std::isfinite(start) && std::isfinite(stop) && start >= 0 && stop >= start && stop < 1e9;
}

}  // namespace

// Adds an entry even when the name is already there; valueOf decides which one counts.
HResult PropertySetter::addProperty(const std::string& name, int32_t value, double time,
                                    Interpolation interpolation) {
  if (name.empty() || !std::isfinite(time) || time < 0)
    return kInvalidArgument;
  properties_.push_back({name, value, time, interpolation});
  return kOk;
}

// Runs through the whole list without stopping, so the last match wins: Width 100 and then Width
// 80 gives 80. addProperty refuses negative times, so the entries that match are those at exactly
// 0.
std::optional<int32_t> PropertySetter::valueOf(const std::string& name) const {
  std::optional<int32_t> found;
  for (const auto& p : properties_) {
    if (p.name == name && p.time <= 0)
      found = p.value;
  }
  return found;
}

std::shared_ptr<PropertySetter> createPropertySetter() {
  return std::make_shared<PropertySetter>();
}

HResult TimelineObject::setStartStop(double start, double stop) {
  if (!validSpan(start, stop))
    return kBadTimes;
  start_ = unitsOfSeconds(start);
  stop_ = unitsOfSeconds(stop);
  return kOk;
}

HResult TimelineObject::getStartStop(double* start, double* stop) const {
  if (!start || !stop)
    return kPointer;
  *start = static_cast<double>(start_) / kUnits;
  *stop = static_cast<double>(stop_) / kUnits;
  return kOk;
}

HResult TimelineObject::setSubObjectGuid(const Guid& id) {
  subObject_ = id;
  return kOk;
}

HResult TimelineObject::setPropertySetter(std::shared_ptr<PropertySetter> setter) {
  setter_ = std::move(setter);
  return kOk;
}

HResult TimelineSource::setMediaName(const std::string& path) {
  if (path.empty())
    return kInvalidArgument;
  mediaName_ = path;
  return kOk;
}

HResult TimelineSource::setMediaTimes(double start, double stop) {
  if (!validSpan(start, stop))
    return kBadTimes;
  mediaStart_ = unitsOfSeconds(start);
  mediaStop_ = unitsOfSeconds(stop);
  hasMediaTimes_ = true;
  return kOk;
}

// Without media times the end follows the timeline span as it is now: a source laid at 5 to 8 s
// reports 0 to 3, and a later setStartStop changes that.
HResult TimelineSource::getMediaTimes(double* start, double* stop) const {
  if (!start || !stop)
    return kPointer;
  *start = static_cast<double>(mediaStart_) / kUnits;
  *stop = static_cast<double>(hasMediaTimes_ ? mediaStop_ : this->stop() - this->start()) / kUnits;
  return kOk;
}

HResult TimelineSource::setStretchMode(StretchMode mode) {
  stretch_ = mode;
  return kOk;
}

// The cast gives null both for a null pointer and for another kind of node, so one test covers the
// two. Overlap, order and repeated sources are not checked here.
HResult TimelineTrack::srcAdd(const std::shared_ptr<TimelineObject>& source) {
  auto s = std::dynamic_pointer_cast<TimelineSource>(source);
  if (!s)
    return kInvalidArgument;
  sources_.push_back(std::move(s));
  return kOk;
}

HResult TimelineTrack::transAdd(const std::shared_ptr<TimelineObject>& transition) {
  auto t = std::dynamic_pointer_cast<TimelineTransition>(transition);
  if (!t)
    return kInvalidArgument;
  transitions_.push_back(std::move(t));
  return kOk;
}

HResult TimelineComposition::vTrackInsBefore(const std::shared_ptr<TimelineObject>& track,
                                             int priority) {
  auto t = std::dynamic_pointer_cast<TimelineTrack>(track);
  if (!t)
    return kInvalidArgument;
  // Any priority outside the list means on top, not only -1. With three tracks, 1 moves the old
  // tracks 1 and 2 up to 2 and 3, while -1 or 7 adds the new one at the end.
  if (priority < 0 || priority > static_cast<int>(tracks_.size())) {
    tracks_.push_back(std::move(t));
  } else {
    tracks_.insert(tracks_.begin() + priority, std::move(t));
  }
  return kOk;
}

HResult TimelineGroup::setMediaType(const MediaType& type) {
  if (type.isVideo()) {
    if (type.videoInfo()) {
      type_ = type;
    } else {
      // Starts from an empty type so that nothing of a format set earlier remains beside the
      // defaults.
      type_ = MediaType{};
      type_.majorType = ids::kMediaTypeVideo;
      type_.subtype = ids::kSubtypeRgb32;
      VideoInfoHeader info;
      info.bitmap.width = 320;
      info.bitmap.height = 240;
      info.bitmap.bitCount = 32;
      // 307,200 bytes; rows of 32-bit pixels need no padding.
      info.bitmap.sizeImage = 320 * 240 * 4;
      type_.fixedSizeSamples = true;
      type_.sampleSize = info.bitmap.sizeImage;
      type_.setVideoInfo(info);
    }
    return kOk;
  }
  if (type.isAudio()) {
    if (type.waveFormat()) {
      const auto w = type.waveFormat();
      // Format tag 1 is PCM. Only 16-bit samples are taken, with 1 to 8 channels at 1,000 to
      // 384,000 Hz; other formats leave the group's type unchanged.
      if (w->formatTag != 1 || w->bitsPerSample != 16 || w->channels < 1 || w->channels > 8 ||
          w->samplesPerSec < 1000 || w->samplesPerSec > 384000) {
        return kInvalidMediaType;
      }
      type_ = type;
    } else {
      type_ = pcmMediaType(2, 44100);
    }
    return kOk;
  }
  return kInvalidMediaType;
}

HResult TimelineGroup::getMediaType(MediaType* type) const {
  if (!type)
    return kPointer;
  // A group has no type until setMediaType succeeds, so this fails instead of handing out an empty
  // one.
  if (type_.majorType.isNull())
    return kInvalidMediaType;
  *type = type_;
  return kOk;
}

HResult TimelineGroup::setOutputFps(double fps) {
  if (!std::isfinite(fps) || fps <= 0 || fps > 1000)
    return kInvalidArgument;
  fps_ = fps;
  return kOk;
}

HResult TimelineGroup::setSmartRecompressFormat(const SmartRecompressFormat& format) {
  smart_ = format;
  return kOk;
}

// Takes the latest end, not a sum, so gaps count: a single source at 2 to 3 s makes the group 3 s
// long. Transitions add nothing, and a group without sources has length 0.
int64_t TimelineGroup::length() const {
  int64_t end = 0;
  for (const auto& track : tracks()) {
    for (const auto& s : track->sources())
      end = std::max(end, s->stop());
  }
  return end;
}

HResult Timeline::createEmptyNode(TimelineNodeType type, std::shared_ptr<TimelineObject>* node) {
  if (!node)
    return kPointer;
  switch (type) {
    case TimelineNodeType::Group:
      *node = std::make_shared<TimelineGroup>();
      break;
    case TimelineNodeType::Composite:
      *node = std::make_shared<TimelineComposition>();
      break;
    case TimelineNodeType::Track:
      *node = std::make_shared<TimelineTrack>();
      break;
    case TimelineNodeType::Source:
      *node = std::make_shared<TimelineSource>();
      break;
    case TimelineNodeType::Transition:
      *node = std::make_shared<TimelineTransition>();
      break;
    default:
      return kInvalidArgument;
  }
  return kOk;
}

// A plain composition is refused too, since only the derived group has a media type and a frame
// rate.
HResult Timeline::addGroup(const std::shared_ptr<TimelineObject>& group) {
  auto g = std::dynamic_pointer_cast<TimelineGroup>(group);
  if (!g)
    return kInvalidArgument;
  groups_.push_back(std::move(g));
  return kOk;
}

HResult Timeline::getGroup(int index, std::shared_ptr<TimelineGroup>* group) const {
  if (!group)
    return kPointer;
  // The negative case must be caught before the cast to size_t, which would turn it into a huge
  // index.
  if (index < 0 || index >= groupCount())
    return kNoGroup;
  *group = groups_[static_cast<size_t>(index)];
  return kOk;
}

// Groups run side by side, so the longest one sets the duration; without groups it is 0.
HResult Timeline::getDuration(double* seconds) const {
  if (!seconds)
    return kPointer;
  int64_t end = 0;
  for (const auto& g : groups_)
    end = std::max(end, g->length());
  *seconds = static_cast<double>(end) / kUnits;
  return kOk;
}

std::shared_ptr<Timeline> createTimeline() {
  return std::make_shared<Timeline>();
}

}  // namespace kvn::media
