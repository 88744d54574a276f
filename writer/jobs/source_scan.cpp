#include "writer/jobs/source_scan.h"

#include <algorithm>
#include <cstdlib>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/system/text.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

namespace {

using media::HResult;
using media::MediaDetector;

struct AudioFound {
  bool found = false;
  int khz = 0;
  int kbps = 0;
  int channels = 0;
  int rate = 0;
};

struct VideoFound {
  bool found = false;
  double fps = 0;
  double length = 0;
  int width = 0;  // as stored (height may be negative)
  int height = 0;
};

HResult findAudio(MediaDetector& detector, long count, AudioFound* out) {
  for (long i = 0; i < count; ++i) {
    HResult hr = detector.setCurrentStream(i);
    if (media::failed(hr))
      return hr;
    media::Guid major;
    if (media::failed(hr = detector.getStreamType(&major)))
      return hr;
    if (major != media::ids::kMediaTypeAudio)
      continue;
    media::MediaType type;
    if (media::failed(hr = detector.getStreamMediaType(&type)))
      return hr;
    if (auto wave = type.waveFormat()) {
      out->khz = static_cast<int>(wave->samplesPerSec / 1000);
      out->kbps = static_cast<int>(static_cast<uint64_t>(wave->avgBytesPerSec) * 8 / 1000);
      out->channels = wave->channels;
      out->rate = static_cast<int>(wave->samplesPerSec);
    }
    out->found = true;
    return media::kOk;
  }
  return media::kOk;
}

HResult findVideo(MediaDetector& detector, long count, VideoFound* out) {
  for (long i = 0; i < count; ++i) {
    HResult hr = detector.setCurrentStream(i);
    if (media::failed(hr))
      return hr;
    media::Guid major;
    if (media::failed(hr = detector.getStreamType(&major)))
      return hr;
    if (major != media::ids::kMediaTypeVideo)
      continue;
    media::MediaType type;
    if (media::failed(hr = detector.getStreamMediaType(&type)))
      return hr;
    if (media::failed(hr = detector.getFrameRate(&out->fps)))
      return hr;
    if (media::failed(hr = detector.getStreamLength(&out->length)))
      return hr;
    if (auto info = type.videoInfo()) {
      out->width = info->bitmap.width;
      out->height = info->bitmap.height;
    }
    out->found = true;
    return media::kOk;
  }
  return media::kOk;
}

HResult openDetector(MediaDetector& detector, const std::string& path, long* count) {
  HResult hr = detector.setFilename(path);
  if (media::failed(hr))
    return hr;
  return detector.outputStreams(count);
}

void keepSourceAudio(const AudioFound& audio) {
  if (audio.channels > 0 && audio.rate > 0) {
    jobState().source_channels = audio.channels;
    jobState().source_rate = audio.rate;
  }
}

}  // namespace

HResult scanAudioSource(const std::string& path) {
  JobState& job = jobState();
  StepState& steps = stepState();
  MediaDetector detector;
  long count = 0;
  HResult hr = openDetector(detector, path, &count);
  if (media::failed(hr))
    return hr;
  AudioFound audio;
  if (media::failed(hr = findAudio(detector, count, &audio)))
    return hr;
  job.has_audio = audio.found;
  if (audio.found) {
    steps.source_khz = audio.khz;
    steps.source_kbps = audio.kbps;
    keepSourceAudio(audio);
  }
  return media::kOk;
}

HResult scanVideoSource(const std::string& path) {
  HResult hr = scanAudioSource(path);
  if (media::failed(hr))
    return hr;
  JobState& job = jobState();
  StepState& steps = stepState();
  MediaDetector detector;
  long count = 0;
  if (media::failed(hr = openDetector(detector, path, &count)))
    return hr;
  VideoFound video;
  if (media::failed(hr = findVideo(detector, count, &video)))
    return hr;
  job.has_video = video.found;
  if (video.found) {
    steps.frame_rate = static_cast<int>(video.fps);
    if (steps.frame_rate == 0)
      steps.frame_rate = 25;
    job.stream_length = video.length;
    steps.frame_width = std::abs(video.width);
    steps.frame_height = std::abs(video.height);
  }
  return media::kOk;
}

HResult scanFragments(const std::vector<FragmentEntry>& entries, bool videoOnlyFirst) {
  JobState& job = jobState();
  StepState& steps = stepState();
  job.fragment_has_audio.assign(entries.size(), false);
  job.fragment_has_video.assign(entries.size(), false);
  job.has_audio = false;
  job.has_video = false;
  steps.source_khz = 0;
  steps.source_kbps = 0;
  double rate = 1.0;
  int width = 1;
  int height = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    MediaDetector detector;
    long count = 0;
    HResult hr = openDetector(detector, system::utf16ToUtf8(entries[i].path), &count);
    if (media::failed(hr))
      return hr;
    AudioFound audio;
    if (media::failed(hr = findAudio(detector, count, &audio)))
      return hr;
    VideoFound video;
    if (media::failed(hr = findVideo(detector, count, &video)))
      return hr;
    if (audio.found) {
      if (!job.has_audio)
        keepSourceAudio(audio);
      job.fragment_has_audio[i] = true;
      job.has_audio = true;
      steps.source_khz = std::max(steps.source_khz, audio.khz);
      steps.source_kbps = std::max(steps.source_kbps, audio.kbps);
    }
    if (video.found) {
      if (!videoOnlyFirst || !job.has_video)
        job.fragment_has_video[i] = true;
      job.has_video = true;
      rate = std::max(rate, video.fps);
      // Compared as stored: a stream stored with a negative height never replaces the size.
      if (video.width >= width && video.height >= height) {
        width = video.width;
        height = video.height;
      }
    }
  }
  steps.frame_rate = static_cast<int>(rate);
  steps.frame_width = width;
  steps.frame_height = height;
  return media::kOk;
}

HResult scanAudioFragments(const std::vector<FragmentEntry>& entries) {
  JobState& job = jobState();
  StepState& steps = stepState();
  job.fragment_has_audio.assign(entries.size(), false);
  job.fragment_has_video.assign(entries.size(), false);
  job.has_audio = false;
  steps.source_khz = 0;
  steps.source_kbps = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    MediaDetector detector;
    long count = 0;
    HResult hr = openDetector(detector, system::utf16ToUtf8(entries[i].path), &count);
    if (media::failed(hr))
      return hr;
    AudioFound audio;
    if (media::failed(hr = findAudio(detector, count, &audio)))
      return hr;
    if (audio.found) {
      if (!job.has_audio)
        keepSourceAudio(audio);
      job.fragment_has_audio[i] = true;
      job.has_audio = true;
      steps.source_khz = std::max(steps.source_khz, audio.khz);
      steps.source_kbps = std::max(steps.source_kbps, audio.kbps);
    }
  }
  return media::kOk;
}

}  // namespace kvn::writer
