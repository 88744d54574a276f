#include "platform/media/filter.h"
#include "platform/media/internal/basic_filters.h"
#include "platform/media/internal/muxer_filters.h"
#include "platform/media/internal/source_filters.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

HResult createFilter(const Guid& classId, std::shared_ptr<Filter>* filter) {
  if (!filter)
    return kPointer;
  filter->reset();
  using Accepts = SinkFilter::Accepts;
  if (classId == ids::kNullRenderer) {
    *filter = std::make_shared<SinkFilter>(classId, "Null Renderer", Accepts::Anything);
  } else if (classId == ids::kVideoRenderer) {
    *filter = std::make_shared<SinkFilter>(classId, "Video Renderer", Accepts::Video);
  } else if (classId == ids::kAudioRenderer) {
    *filter = std::make_shared<SinkFilter>(classId, "Audio Renderer", Accepts::Audio);
  } else if (classId == ids::kBypassedFilter) {
    *filter = std::make_shared<PassThroughFilter>(classId, "Frame Rate Converter");
  } else if (classId == ids::kFileWriter) {
    *filter = std::make_shared<FileWriterFilter>();
  } else if (classId == ids::kColourSpaceConverter) {
    *filter = std::make_shared<ColourSpaceFilter>();
  } else if (classId == ids::kSampleGrabber) {
    *filter = std::make_shared<SampleGrabberFilter>();
  } else if (classId == ids::kAviMux) {
    *filter = std::make_shared<AviMuxFilter>();
  } else if (classId == ids::kWavWriter) {
    *filter = std::make_shared<WavWriterFilter>();
  } else if (classId == ids::kAsyncFileSource) {
    *filter = std::make_shared<FileSourceFilter>();
  } else if (classId == ids::kMediaDecoder) {
    *filter = std::make_shared<MediaDecoderFilter>();
  } else {
    return kClassNotRegistered;
  }
  return kOk;
}

}  // namespace kvn::media
