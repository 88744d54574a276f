#include "platform/media/internal/basic_filters.h"

#include <cstring>

#include "platform/media/media_guids.h"

namespace kvn::media {

SinkFilter::SinkFilter(const Guid& classId, std::string name, Accepts accepts)
    : Filter(classId, std::move(name)), accepts_(accepts) {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "In"));
}

HResult SinkFilter::checkInputType(const Pin&, const MediaType& type) const {
  switch (accepts_) {
    case Accepts::Anything:
      return kOk;
    case Accepts::Video:
      return type.isVideo() && !type.temporalCompression ? kOk : kNoAcceptableTypes;
    case Accepts::Audio:
      return type.isAudio() && type.subtype == ids::kSubtypePcm ? kOk : kNoAcceptableTypes;
  }
  return kNoAcceptableTypes;
}

PassThroughFilter::PassThroughFilter(const Guid& classId, std::string name)
    : Filter(classId, std::move(name)) {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input"));
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Output"));
}

HResult PassThroughFilter::checkInputType(const Pin&, const MediaType&) const {
  return kOk;
}

std::vector<MediaType> PassThroughFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  MediaType in;
  if (failed(const_cast<PassThroughFilter*>(this)->pinAt(0).connectionMediaType(&in)))
    return {};
  return {in};
}

HResult PassThroughFilter::receive(Pin&, const Sample& sample) {
  return deliver(pinAt(1), sample);
}

HResult PassThroughFilter::endOfStream(Pin&) {
  return deliverEndOfStream(pinAt(1));
}

FileWriterFilter::FileWriterFilter() : Filter(ids::kFileWriter, "File Writer") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "in"));
}

HResult FileWriterFilter::setFileName(const std::string& path) {
  if (path.empty())
    return kInvalidArgument;
  path_ = path;
  return kOk;
}

HResult FileWriterFilter::fileName(std::string* path) const {
  if (!path)
    return kPointer;
  *path = path_;
  return path_.empty() ? kNoFileName : kOk;
}

HResult FileWriterFilter::checkInputType(const Pin&, const MediaType& type) const {
  return type.majorType == ids::kMediaTypeStream ? kOk : kNoAcceptableTypes;
}

HResult downstreamFileName(Pin& output, std::string* path) {
  std::shared_ptr<Pin> partner;
  if (failed(output.connectedTo(&partner)))
    return kNoFileName;
  auto* sink = partner->filter().control<FileSinkControl>();
  if (!sink)
    return kNoFileName;
  return sink->fileName(path);
}

ColourSpaceFilter::ColourSpaceFilter()
    : Filter(ids::kColourSpaceConverter, "Colour Space Converter") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input"));
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "XForm Out"));
}

HResult ColourSpaceFilter::checkInputType(const Pin&, const MediaType& type) const {
  return type.isVideo() && pixelFormatOf(type) != AV_PIX_FMT_NONE ? kOk : kNoAcceptableTypes;
}

std::vector<MediaType> ColourSpaceFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  MediaType in;
  if (failed(const_cast<ColourSpaceFilter*>(this)->pinAt(0).connectionMediaType(&in)))
    return {};
  const auto [w, h] = frameSizeOf(in);
  const int64_t frameTime = in.videoInfo() ? in.videoInfo()->avgTimePerFrame : 0;
  std::vector<MediaType> offered{uncompressedVideoType(ids::kSubtypeRgb24, w, h, frameTime),
                                 uncompressedVideoType(ids::kSubtypeRgb32, w, h, frameTime)};
  for (MediaType& t : offered)
    t.details = frameRateDetails(frameRateOf(in));  // the exact rate passes through
  return offered;
}

HResult ColourSpaceFilter::start() {
  scaler_.reset();
  converted_.reset();
  return kOk;
}

HResult ColourSpaceFilter::receive(Pin&, const Sample& sample) {
  if (!sample.frame)
    return kInvalidMediaType;
  MediaType out;
  if (failed(pinAt(1).connectionMediaType(&out)))
    return kOk;
  const AVFrame* converted = frameInFormat(sample.frame, pixelFormatOf(out), scaler_, converted_);
  if (!converted)
    return kInvalidMediaType;
  Sample next = sample;
  next.frame = converted;
  return deliver(pinAt(1), next);
}

HResult ColourSpaceFilter::endOfStream(Pin&) {
  return deliverEndOfStream(pinAt(1));
}

SampleGrabberFilter::SampleGrabberFilter()
    : PassThroughFilter(ids::kSampleGrabber, "Sample Grabber") {}

HResult SampleGrabberFilter::setMediaType(const MediaType& type) {
  std::lock_guard lock(mutex_);
  wanted_ = type;
  return kOk;
}

HResult SampleGrabberFilter::connectedMediaType(MediaType* type) const {
  return const_cast<SampleGrabberFilter*>(this)->pinAt(0).connectionMediaType(type);
}

HResult SampleGrabberFilter::setBufferSamples(bool buffer) {
  std::lock_guard lock(mutex_);
  buffer_ = buffer;
  return kOk;
}

HResult SampleGrabberFilter::setOneShot(bool oneShot) {
  std::lock_guard lock(mutex_);
  oneShot_ = oneShot;
  return kOk;
}

HResult SampleGrabberFilter::currentBuffer(int64_t* size, std::vector<uint8_t>* bytes) const {
  if (!size && !bytes)
    return kPointer;
  std::lock_guard lock(mutex_);
  if (!kept_)
    return kNoSample;
  if (size)
    *size = static_cast<int64_t>(last_.size());
  if (bytes)
    *bytes = last_;
  return kOk;
}

HResult SampleGrabberFilter::checkInputType(const Pin&, const MediaType& type) const {
  std::lock_guard lock(mutex_);
  return type.matches(wanted_) ? kOk : kNoAcceptableTypes;
}

HResult SampleGrabberFilter::start() {
  std::lock_guard lock(mutex_);
  kept_ = false;
  last_.clear();
  return kOk;
}

HResult SampleGrabberFilter::receive(Pin& input, const Sample& sample) {
  {
    std::lock_guard lock(mutex_);
    if (oneShot_ && kept_)
      return kOk;
    if (buffer_ && sample.frame && sample.frame->width > 0) {
      MediaType type;
      pinAt(0).connectionMediaType(&type);
      const AVPixelFormat wanted = pixelFormatOf(type);
      const AVFrame* f = frameInFormat(
          sample.frame, wanted == AV_PIX_FMT_NONE ? AV_PIX_FMT_BGRA : wanted, scaler_, converted_);
      if (!f)
        return kInvalidMediaType;
      if (f->format == AV_PIX_FMT_BGR24 || f->format == AV_PIX_FMT_BGRA) {
        // A bitmap's rows: bottom-up, each padded to 4 bytes.
        const int bytesPerPixel = f->format == AV_PIX_FMT_BGR24 ? 3 : 4;
        const int row = f->width * bytesPerPixel;
        const int stride = (row + 3) & ~3;
        last_.assign(static_cast<size_t>(stride) * f->height, 0);
        for (int y = 0; y < f->height; ++y) {
          std::memcpy(last_.data() + static_cast<size_t>(f->height - 1 - y) * stride,
                      f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], row);
        }
      }
      kept_ = true;
    } else if (buffer_ && sample.frame && sample.frame->nb_samples > 0) {
      const AVFrame* f = sample.frame;
      const size_t n = static_cast<size_t>(f->nb_samples) * f->ch_layout.nb_channels * 2;
      last_.assign(f->data[0], f->data[0] + n);
      kept_ = true;
    } else if (buffer_ && sample.packet) {
      last_.assign(sample.packet->data, sample.packet->data + sample.packet->size);
      kept_ = true;
    }
  }
  return PassThroughFilter::receive(input, sample);
}

}  // namespace kvn::media
