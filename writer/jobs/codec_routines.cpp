#include "writer/jobs/codec_routines.h"

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {

namespace {

std::shared_ptr<media::Filter> compressorOfRow(JobState& job, const media::Guid& category,
                                               int row) {
  if (row <= 0)
    return nullptr;
  if (!job.devices)
    job.devices = std::make_unique<media::DeviceEnumerator>();
  std::unique_ptr<media::ClassEnumerator> list;
  media::HResult hr = job.devices->createClassEnumerator(category, &list);
  if (hr != media::kOk || !list) {
    reportFailure(job, media::failed(hr) ? hr : media::kNotFound);
    return nullptr;
  }
  list->reset();
  std::unique_ptr<media::Moniker> moniker;
  if (list->skip(row - 1) != media::kOk || list->next(&moniker) != media::kOk) {
    reportFailure(job, media::kNotFound);
    return nullptr;
  }
  std::shared_ptr<media::Filter> filter;
  if (media::failed(hr = moniker->bindToFilter(&filter))) {
    reportFailure(job, hr);
    return nullptr;
  }
  return filter;
}

template <class Control>
Control* firstPinWith(media::Filter& filter) {
  for (auto& pin : filter.pins()) {
    if (auto* control = pin->control<Control>())
      return control;
  }
  return nullptr;
}

}  // namespace

void create_audio_compressor(JobState& job) {
  job.audio_compressor =
      compressorOfRow(job, media::ids::kAudioCompressorCategory, job.steps.audio_codec_row);
}

void apply_audio_format(JobState& job) {
  auto& compressor = job.audio_compressor;
  const int row = job.steps.audio_format_row;
  if (!compressor || row < 0)
    return;
  auto* config = firstPinWith<media::StreamConfigControl>(*compressor);
  if (!config)
    return;
  media::MediaType type;
  media::HResult hr = config->streamCaps(row, &type);
  if (media::failed(hr)) {
    reportFailure(job, hr);
    return;
  }
  if (media::failed(hr = config->setFormat(type)))
    reportFailure(job, hr);
}

void create_video_compressor(JobState& job) {
  job.video_compressor =
      compressorOfRow(job, media::ids::kVideoCompressorCategory, job.steps.video_codec_row);
}

void apply_video_settings(JobState& job) {
  auto& compressor = job.video_compressor;
  if (!compressor)
    return;
  const StepState& steps = job.steps;
  auto* compression = firstPinWith<media::VideoCompressionControl>(*compressor);
  if (!compression)
    return;
  const int row = steps.video_codec_row;
  const int caps = row >= 0 && row < static_cast<int>(steps.video_codec_caps.size())
                       ? steps.video_codec_caps[static_cast<size_t>(row)]
                       : 0;
  if (caps & 1) {
    const int quality = steps.video_quality == 0 ? 1 : steps.video_quality;
    compression->setQuality(quality / 100.0);
  }
  if (caps & 2)
    compression->setKeyFrameRate(steps.key_frame_interval);
}

void pcmGroupChannelsAndRate(const JobState& job, int* channels, int* rate) {
  *channels = job.source_channels;
  *rate = job.source_rate;
  if (!job.audio_compressor || job.steps.audio_format_row < 0)
    return;
  if (auto* config = firstPinWith<media::StreamConfigControl>(*job.audio_compressor)) {
    media::MediaType type;
    if (media::succeeded(config->format(&type))) {
      if (auto wave = type.waveFormat(); wave && wave->channels > 0 && wave->samplesPerSec > 0) {
        *channels = wave->channels;
        *rate = static_cast<int>(wave->samplesPerSec);
      }
    }
  }
}

}  // namespace kvn::writer
