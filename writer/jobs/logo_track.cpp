#include "writer/jobs/logo_track.h"

#include <cstdlib>
#include <fstream>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/source_scan.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

using media::HResult;

LogoPlacement placeLogo(int W, int H, int w, int h, int32_t logoX, int32_t logoY) {
  LogoPlacement p;
  if (w > W || h > H) {
    w = W;
    h = H;
  } else {
    p.SrcOffsetX = W / 2 - w / 2;
    p.SrcOffsetY = H / 2 - h / 2;
    p.OffsetX = static_cast<int32_t>((W - w) * logoX * 0.001);
    p.OffsetY = static_cast<int32_t>((H - h) * logoY * 0.001);
  }
  p.Width = p.SrcWidth = w;
  p.Height = p.SrcHeight = h;
  return p;
}

namespace {

// w and h of the logo's first video stream; kNoStream when it has none, and the decoder's
// failure when no picture can be decoded from it (a cut file the detector still opens), so a
// logo that the render would have to leave out is told before the job runs.
HResult logoSize(const std::string& path, int* w, int* h) {
  StreamFound video;
  HResult hr = findFirstVideoStream(path, &video);
  if (media::failed(hr))
    return hr;
  const auto info = video.type.videoInfo();
  if (!info)
    return media::kInvalidMediaType;
  *w = std::abs(info->bitmap.width);
  *h = std::abs(info->bitmap.height);
  if (*w == 0 || *h == 0)
    return media::kInvalidMediaType;
  media::MediaDetector detector;
  std::vector<uint8_t> picture;
  if (media::failed(hr = detector.setFilename(path)) ||
      media::failed(hr = detector.setCurrentStream(video.index)) ||
      media::failed(hr = detector.getBitmapBits(0, 0, 0, &picture)))
    return hr;
  return media::kOk;
}

HResult buildLogoTrack(JobState& job, media::TimelineGroup& group, const std::string& path,
                       double span, const LogoPlacement& p) {
  media::Timeline& timeline = *job.timeline;
  std::shared_ptr<media::TimelineObject> node;
  HResult hr = timeline.createEmptyNode(media::TimelineNodeType::Track, &node);
  if (media::failed(hr))
    return hr;
  auto track = std::dynamic_pointer_cast<media::TimelineTrack>(node);
  if (media::failed(hr = group.vTrackInsBefore(track, 0)))
    return hr;
  if (media::failed(hr = timeline.createEmptyNode(media::TimelineNodeType::Source, &node)))
    return hr;
  auto source = std::dynamic_pointer_cast<media::TimelineSource>(node);
  if (media::failed(hr = source->setMediaName(path)) ||
      media::failed(hr = source->setMediaTimes(0, span)) ||
      media::failed(hr = source->setStartStop(0, span)) ||
      media::failed(hr = source->setStretchMode(media::StretchMode::Crop)) ||
      media::failed(hr = track->srcAdd(source)))
    return hr;
  if (media::failed(hr = timeline.createEmptyNode(media::TimelineNodeType::Transition, &node)))
    return hr;
  if (media::failed(hr = node->setSubObjectGuid(media::ids::kCompositor)) ||
      media::failed(hr = node->setStartStop(0, span)))
    return hr;
  auto setter = media::createPropertySetter();
  const std::pair<const char*, int32_t> properties[] = {
      {"Height", p.Height},         {"OffsetX", p.OffsetX},
      {"OffsetY", p.OffsetY},       {"SrcHeight", p.SrcHeight},
      {"SrcOffsetX", p.SrcOffsetX}, {"SrcOffsetY", p.SrcOffsetY},
      {"SrcWidth", p.SrcWidth},     {"Width", p.Width}};
  for (const auto& [name, value] : properties) {
    if (media::failed(hr = setter->addProperty(name, value, 0, media::Interpolation::Jump)))
      return hr;
  }
  if (media::failed(hr = node->setPropertySetter(setter)))
    return hr;
  return track->transAdd(node);
}

}  // namespace

void add_logo_track(JobState& job, media::TimelineGroup& videoGroup) {
  if (job.logo_path.empty())
    return;
  if (!std::ifstream(job.logo_path, std::ios::binary).is_open())
    return;  // a missing logo file: no logo, no message
  int w = 0;
  int h = 0;
  HResult hr = logoSize(job.logo_path, &w, &h);
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return;
  }
  const StepState& steps = job.steps;
  const LogoPlacement placement =
      placeLogo(steps.frame_width, steps.frame_height, w, h, job.logo_x, job.logo_y);
  hr = buildLogoTrack(job, videoGroup, job.logo_path, job.job_end - job.job_begin, placement);
  if (media::failed(hr))
    reportFailure(job, hr);
}

}  // namespace kvn::writer
