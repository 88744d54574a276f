#include "writer/jobs/codec_routines.h"

#include "platform/media/controls.h"
#include "platform/media/media_guids.h"
#include "writer/jobs/job_messages.h"
#include "writer/jobs/job_state.h"
#include "writer/jobs/step_state.h"

namespace kvn::writer {

namespace {

std::shared_ptr<media::Filter> compressorOfRow(const media::Guid& category, int row) {
  if (row <= 0)
    return nullptr;
  JobState& job = jobState();
  if (!job.devices)
    job.devices = std::make_unique<media::DeviceEnumerator>();
  std::unique_ptr<media::ClassEnumerator> list;
  media::HResult hr = job.devices->createClassEnumerator(category, &list);
  if (hr != media::kOk || !list) {
    reportFailure(media::failed(hr) ? hr : media::kNotFound);
    return nullptr;
  }
  list->reset();
  std::unique_ptr<media::Moniker> moniker;
  if (list->skip(row - 1) != media::kOk || list->next(&moniker) != media::kOk) {
    reportFailure(media::kNotFound);
    return nullptr;
  }
  std::shared_ptr<media::Filter> filter;
  if (media::failed(hr = moniker->bindToFilter(&filter))) {
    reportFailure(hr);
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

void create_audio_compressor() {
  jobState().audio_compressor =
      compressorOfRow(media::ids::kAudioCompressorCategory, stepState().audio_codec_row);
}

void apply_audio_format() {
  auto& compressor = jobState().audio_compressor;
  const int row = stepState().audio_format_row;
  if (!compressor || row < 0)
    return;
  auto* config = firstPinWith<media::StreamConfigControl>(*compressor);
  if (!config)
    return;
  media::MediaType type;
  media::HResult hr = config->streamCaps(row, &type);
  if (media::failed(hr)) {
    reportFailure(hr);
    return;
  }
  if (media::failed(hr = config->setFormat(type)))
    reportFailure(hr);
}

void create_video_compressor() {
  jobState().video_compressor =
      compressorOfRow(media::ids::kVideoCompressorCategory, stepState().video_codec_row);
}

void apply_video_settings() {
  auto& compressor = jobState().video_compressor;
  if (!compressor)
    return;
  const StepState& steps = stepState();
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

void pcmGroupChannelsAndRate(int* channels, int* rate) {
  const JobState& job = jobState();
  *channels = job.source_channels;
  *rate = job.source_rate;
  if (!job.audio_compressor || stepState().audio_format_row < 0)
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
