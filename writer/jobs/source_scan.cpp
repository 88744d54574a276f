#include "writer/jobs/source_scan.h"

#include <algorithm>
#include <cstdlib>

#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/system/text.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {

using media::HResult;

namespace {

struct AudioFound {
  bool found = false;
  int khz = 0;
  int kbps = 0;
  int channels = 0;
  int rate = 0;
};

HResult findAudio(const std::string& path, AudioFound* audio) {
  StreamFound stream;
  const HResult hr = findFirstStream(path, media::ids::kMediaTypeAudio, &stream);
  if (media::failed(hr) || !stream.found)
    return hr;
  audio->found = true;
  if (const auto wave = stream.type.waveFormat()) {
    audio->khz = static_cast<int>(wave->samplesPerSec / 1000);
    audio->kbps = static_cast<int>(static_cast<uint64_t>(wave->avgBytesPerSec) * 8 / 1000);
    audio->channels = wave->channels;
    audio->rate = static_cast<int>(wave->samplesPerSec);
  }
  return media::kOk;
}

// The size as stored (a height may be negative).
void storedSize(const StreamFound& video, int* width, int* height) {
  const auto info = video.type.videoInfo();
  *width = info ? info->bitmap.width : 0;
  *height = info ? info->bitmap.height : 0;
}

// The source's channels and rate for the audio group, when the stream tells them.
void takeSourceFormat(JobState& job, const AudioFound& audio) {
  if (audio.channels > 0 && audio.rate > 0) {
    job.source_channels = audio.channels;
    job.source_rate = audio.rate;
  }
}

// Takes an entry's audio into the job: its flag and the largest rate and bit rate so far.
void takeFragmentAudio(JobState& job, size_t index, const AudioFound& audio) {
  StepState& steps = job.steps;
  if (!audio.found)
    return;
  if (!job.has_audio)
    takeSourceFormat(job, audio);
  job.fragment_has_audio[index] = true;
  job.has_audio = true;
  steps.source_khz = std::max(steps.source_khz, audio.khz);
  steps.source_kbps = std::max(steps.source_kbps, audio.kbps);
}

void startFragmentScan(JobState& job, size_t count) {
  job.fragment_has_audio.assign(count, false);
  job.fragment_has_video.assign(count, false);
  job.has_audio = false;
  job.has_video = false;
  job.steps.source_khz = 0;
  job.steps.source_kbps = 0;
}

}  // namespace

HResult findFirstStream(const std::string& path, const media::Guid& majorType,
                        StreamFound* stream) {
  media::MediaDetector detector;
  HResult hr = detector.setFilename(path);
  if (media::failed(hr))
    return hr;
  long count = 0;
  if (media::failed(hr = detector.outputStreams(&count)))
    return hr;
  for (long i = 0; i < count; ++i) {
    media::Guid major;
    if (media::failed(hr = detector.setCurrentStream(i)) ||
        media::failed(hr = detector.getStreamType(&major)))
      return hr;
    if (major != majorType)
      continue;
    if (media::failed(hr = detector.getStreamMediaType(&stream->type)) ||
        media::failed(hr = detector.getFrameRate(&stream->fps)) ||
        media::failed(hr = detector.getStreamLength(&stream->length)))
      return hr;
    stream->found = true;
    stream->index = i;
    return media::kOk;
  }
  return media::kOk;
}

HResult findFirstVideoStream(const std::string& path, StreamFound* video) {
  const HResult hr = findFirstStream(path, media::ids::kMediaTypeVideo, video);
  if (media::failed(hr))
    return hr;
  return video->found ? media::kOk : media::kNoStream;
}

HResult scanAudioSource(JobState& job, const std::string& path) {
  AudioFound audio;
  const HResult hr = findAudio(path, &audio);
  if (media::failed(hr))
    return hr;
  job.has_audio = audio.found;
  if (audio.found) {
    job.steps.source_khz = audio.khz;
    job.steps.source_kbps = audio.kbps;
    takeSourceFormat(job, audio);
  }
  return media::kOk;
}

HResult scanVideoSource(JobState& job, const std::string& path) {
  HResult hr = scanAudioSource(job, path);
  if (media::failed(hr))
    return hr;
  StepState& steps = job.steps;
  StreamFound video;
  if (media::failed(hr = findFirstStream(path, media::ids::kMediaTypeVideo, &video)))
    return hr;
  job.has_video = video.found;
  if (video.found) {
    steps.frame_rate = static_cast<int>(video.fps);
    if (steps.frame_rate == 0)
      steps.frame_rate = 25;
    job.stream_length = video.length;
    int width = 0;
    int height = 0;
    storedSize(video, &width, &height);
    steps.frame_width = std::abs(width);
    steps.frame_height = std::abs(height);
  }
  return media::kOk;
}

HResult scanFragments(JobState& job, const std::vector<FragmentEntry>& entries,
                      bool videoOnlyFirst) {
  StepState& steps = job.steps;
  startFragmentScan(job, entries.size());
  double rate = 1.0;
  int width = 1;
  int height = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string path = system::utf16ToUtf8(entries[i].path);
    AudioFound audio;
    StreamFound video;
    HResult hr = findAudio(path, &audio);
    if (media::failed(hr) ||
        media::failed(hr = findFirstStream(path, media::ids::kMediaTypeVideo, &video)))
      return hr;
    takeFragmentAudio(job, i, audio);
    if (video.found) {
      if (!videoOnlyFirst || !job.has_video)
        job.fragment_has_video[i] = true;
      job.has_video = true;
      rate = std::max(rate, video.fps);
      // Compared as stored: a stream stored with a negative height never replaces the size.
      int w = 0;
      int h = 0;
      storedSize(video, &w, &h);
      if (w >= width && h >= height) {
        width = w;
        height = h;
      }
    }
  }
  steps.frame_rate = static_cast<int>(rate);
  steps.frame_width = width;
  steps.frame_height = height;
  return media::kOk;
}

HResult scanAudioFragments(JobState& job, const std::vector<FragmentEntry>& entries) {
  startFragmentScan(job, entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    AudioFound audio;
    const HResult hr = findAudio(system::utf16ToUtf8(entries[i].path), &audio);
    if (media::failed(hr))
      return hr;
    takeFragmentAudio(job, i, audio);
  }
  return media::kOk;
}

}  // namespace kvn::writer
