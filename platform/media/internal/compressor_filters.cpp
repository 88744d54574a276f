#include "platform/media/internal/compressor_filters.h"

#include "platform/media/media_guids.h"

namespace kvn::media {
namespace {

class VideoCompressorPin : public Pin, public VideoCompressionControl, public StreamConfigControl {
 public:
  explicit VideoCompressorPin(VideoCompressorFilter& owner)
      : Pin(owner, PinDirection::Output, "Output"), owner_(owner) {}
  HResult capabilities(int* caps) override {
    if (!caps)
      return kPointer;
    *caps = owner_.entry().caps;
    return kOk;
  }
  HResult setQuality(double quality) override {
    if (!(owner_.entry().caps & kCanQuality))
      return kNotImplemented;
    if (quality < 0.0 || quality > 1.0)
      return kInvalidArgument;
    owner_.quality = quality;
    return kOk;
  }
  HResult quality(double* quality) override {
    if (!quality)
      return kPointer;
    *quality = owner_.quality;
    return kOk;
  }
  HResult setKeyFrameRate(int frames) override {
    if (!(owner_.entry().caps & kCanKeyFrame))
      return kNotImplemented;
    if (frames < 0)
      return kInvalidArgument;
    owner_.keyFrameRate = frames == 0 ? 1 : frames;
    return kOk;
  }
  HResult keyFrameRate(int* frames) override {
    if (!frames)
      return kPointer;
    *frames = owner_.keyFrameRate;
    return kOk;
  }
  // The output type follows the input picture: nothing to choose here.
  HResult numberOfCapabilities(int* count) override {
    if (!count)
      return kPointer;
    *count = 0;
    return kOk;
  }
  HResult streamCaps(int, MediaType*) override { return kInvalidArgument; }
  HResult setFormat(const MediaType& type) override {
    return type.isVideo() ? kOk : kInvalidMediaType;
  }
  HResult format(MediaType* type) override {
    if (!type)
      return kPointer;
    const auto offered = mediaTypes();
    if (offered.empty())
      return kNotConnected;
    *type = offered.front();
    return kOk;
  }

 private:
  VideoCompressorFilter& owner_;
};

class AudioCompressorPin : public Pin, public StreamConfigControl {
 public:
  explicit AudioCompressorPin(AudioCompressorFilter& owner)
      : Pin(owner, PinDirection::Output, "Output"), owner_(owner) {}
  HResult numberOfCapabilities(int* count) override {
    if (!count)
      return kPointer;
    *count = static_cast<int>(owner_.entry().formats().size());
    return kOk;
  }
  HResult streamCaps(int index, MediaType* type) override {
    if (!type)
      return kPointer;
    return owner_.formatOfRow(index, type);
  }
  HResult setFormat(const MediaType& type) override {
    const auto wave = type.waveFormat();
    if (!wave)
      return kInvalidMediaType;
    const auto& rows = owner_.entry().formats();
    for (size_t i = 0; i < rows.size(); ++i) {
      MediaType candidate;
      if (succeeded(owner_.formatOfRow(static_cast<int>(i), &candidate)) &&
          candidate.sameAs(type)) {
        return owner_.selectRow(static_cast<int>(i));
      }
    }
    return kInvalidMediaType;
  }
  HResult format(MediaType* type) override {
    if (!type)
      return kPointer;
    return owner_.formatOfRow(std::max(owner_.selectedRow(), 0), type);
  }

 private:
  AudioCompressorFilter& owner_;
};

// The stream an opened encoder writes, as the muxer downstream needs to know it.
std::shared_ptr<StreamDetails> detailsOfEncoder(const AVCodecContext* context) {
  auto details = std::make_shared<StreamDetails>();
  details->parameters.reset(avcodec_parameters_alloc());
  avcodec_parameters_from_context(details->parameters.get(), context);
  details->timeBase = context->time_base;
  return details;
}

// A reference of its own to a frame the streaming thread hands over (the upstream filter reuses
// its frame for the next picture).
std::shared_ptr<AVFrame> frameReference(const AVFrame* frame) {
  return std::shared_ptr<AVFrame>(av_frame_clone(frame), [](AVFrame* f) { av_frame_free(&f); });
}

// An encoded packet as a sample, its time in media units.
Sample packetSample(AVPacket* packet, AVRational timeBase) {
  Sample s;
  s.packet = packet;
  s.timeBase = timeBase;
  s.time = av_rescale_q(packet->pts, s.timeBase, kUnitTimeBase);
  return s;
}

}  // namespace

VideoCompressorFilter::VideoCompressorFilter(VideoCodecEntry entry)
    : Filter(ids::kVideoCompressor, entry.friendlyName), entry_(std::move(entry)) {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input"));
  addPin(std::make_unique<VideoCompressorPin>(*this));
}

HResult VideoCompressorFilter::checkInputType(const Pin&, const MediaType& type) const {
  return type.isVideo() && pixelFormatOf(type) != AV_PIX_FMT_NONE ? kOk : kNoAcceptableTypes;
}

std::vector<MediaType> VideoCompressorFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  MediaType in;
  if (failed(const_cast<VideoCompressorFilter*>(this)->pinAt(0).connectionMediaType(&in))) {
    return {};
  }
  const auto [inW, inH] = frameSizeOf(in);
  const auto [w, h] = encodableSize(entry_, inW, inH);
  MediaType out;
  out.majorType = ids::kMediaTypeVideo;
  out.subtype = Guid::fromFourCc(entry_.fourCc);
  out.temporalCompression = true;
  VideoInfoHeader info;
  info.avgTimePerFrame = in.videoInfo()->avgTimePerFrame;
  info.bitmap.width = w;
  info.bitmap.height = h;
  info.bitmap.bitCount = 24;
  info.bitmap.compression = entry_.fourCc;
  info.bitmap.sizeImage = static_cast<uint32_t>(w * h * 3);
  out.setVideoInfo(info);
  return {out};
}

HResult VideoCompressorFilter::start() {
  MediaType in;
  if (failed(pinAt(0).connectionMediaType(&in)))
    return kOk;  // not in use
  const auto [w, h] = frameSizeOf(in);
  rate_ = frameRateOf(in);
  HResult hr = encoder_.open(entry_, w, h, rate_, quality, keyFrameRate);
  if (failed(hr))
    return hr;
  auto details = detailsOfEncoder(encoder_.context());
  details->parameters->codec_tag = entry_.fourCc;
  details->frameRate = rate_;
  setConnectionDetails(pinAt(1), details);
  worker_.start();
  running_ = true;
  return kOk;
}

void VideoCompressorFilter::stop() {
  worker_.stop();
  running_ = false;
}

HResult VideoCompressorFilter::deliverPacket(AVPacket* packet) {
  return deliver(pinAt(1), packetSample(packet, encoder_.context()->time_base));
}

HResult VideoCompressorFilter::receive(Pin&, const Sample& sample) {
  if (!running_ || !sample.frame)
    return kOk;
  const int64_t index =
      av_rescale_q_rnd(sample.time, kUnitTimeBase, av_inv_q(rate_), AV_ROUND_NEAR_INF);
  auto frame = frameReference(sample.frame);
  if (!frame)
    return kOutOfMemory;
  return worker_.post([this, frame, index] {
    return encoder_.encode(frame.get(), index, [this](AVPacket* p) { return deliverPacket(p); });
  });
}

HResult VideoCompressorFilter::endOfStream(Pin&) {
  if (running_) {
    HResult hr = worker_.drain();  // the last frames first
    if (succeeded(hr))
      hr = encoder_.encode(nullptr, 0, [this](AVPacket* p) { return deliverPacket(p); });
    if (failed(hr))
      return hr;
  }
  return deliverEndOfStream(pinAt(1));
}

AudioCompressorFilter::AudioCompressorFilter(AudioCodecEntry entry)
    : Filter(ids::kAudioCompressor, entry.friendlyName), entry_(std::move(entry)) {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input"));
  addPin(std::make_unique<AudioCompressorPin>(*this));
}

HResult AudioCompressorFilter::formatOfRow(int row, MediaType* type) {
  if (row < 0 || row >= static_cast<int>(entry_.formats().size()))
    return kInvalidArgument;
  const WaveFormatEx& wave = entry_.formats()[static_cast<size_t>(row)].wave;
  MediaType t;
  t.majorType = ids::kMediaTypeAudio;
  t.subtype = Guid::fromFourCc(wave.formatTag);
  t.setWaveFormat(wave);
  *type = t;
  return kOk;
}

HResult AudioCompressorFilter::selectRow(int row) {
  if (row < 0 || row >= static_cast<int>(entry_.formats().size()))
    return kInvalidArgument;
  row_ = row;
  return kOk;
}

int AudioCompressorFilter::selectedRow() const {
  return row_;
}

HResult AudioCompressorFilter::checkInputType(const Pin&, const MediaType& type) const {
  return type.isAudio() && type.subtype == ids::kSubtypePcm && type.waveFormat() &&
                 type.waveFormat()->bitsPerSample == 16
             ? kOk
             : kNoAcceptableTypes;
}

std::vector<MediaType> AudioCompressorFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  auto* self = const_cast<AudioCompressorFilter*>(this);
  int row = row_;
  MediaType in;
  if (row < 0 && succeeded(self->pinAt(0).connectionMediaType(&in))) {
    // No format chosen: the first row of the input's rate and channels.
    const auto wave = in.waveFormat();
    const auto& formats = entry_.formats();
    for (size_t i = 0; i < formats.size() && row < 0; ++i) {
      if (formats[i].sampleRate == static_cast<int>(wave->samplesPerSec) &&
          formats[i].channels == wave->channels) {
        row = static_cast<int>(i);
      }
    }
  }
  MediaType out;
  if (failed(self->formatOfRow(std::max(row, 0), &out)))
    return {};
  return {out};
}

HResult AudioCompressorFilter::start() {
  MediaType in;
  if (failed(pinAt(0).connectionMediaType(&in)))
    return kOk;
  MediaType out;
  if (failed(pinAt(1).connectionMediaType(&out)))
    return kOk;
  const auto inWave = in.waveFormat();
  const auto outWave = out.waveFormat();
  AudioFormatRow row{outWave->channels, static_cast<int>(outWave->samplesPerSec), 0, {}};
  for (const auto& f : entry_.formats()) {
    if (f.channels == row.channels && f.sampleRate == row.sampleRate &&
        (f.bitRate == 0 || f.bitRate / 8 == static_cast<int>(outWave->avgBytesPerSec))) {
      row = f;
      break;
    }
  }
  HResult hr =
      encoder_.open(entry_.encoder, row, inWave->channels, static_cast<int>(inWave->samplesPerSec));
  if (failed(hr))
    return hr;
  setConnectionDetails(pinAt(1), detailsOfEncoder(encoder_.context()));
  worker_.start();
  running_ = true;
  return kOk;
}

void AudioCompressorFilter::stop() {
  worker_.stop();
  running_ = false;
}

HResult AudioCompressorFilter::deliverPacket(AVPacket* packet) {
  return deliver(pinAt(1), packetSample(packet, encoder_.context()->time_base));
}

HResult AudioCompressorFilter::receive(Pin&, const Sample& sample) {
  if (!running_ || !sample.frame)
    return kOk;
  auto frame = frameReference(sample.frame);
  if (!frame)
    return kOutOfMemory;
  return worker_.post([this, frame] {
    return encoder_.encode(reinterpret_cast<const int16_t*>(frame->data[0]), frame->nb_samples,
                           [this](AVPacket* p) { return deliverPacket(p); });
  });
}

HResult AudioCompressorFilter::endOfStream(Pin&) {
  if (running_) {
    HResult hr = worker_.drain();
    if (succeeded(hr))
      hr = encoder_.flush([this](AVPacket* p) { return deliverPacket(p); });
    if (failed(hr))
      return hr;
  }
  return deliverEndOfStream(pinAt(1));
}

}  // namespace kvn::media
