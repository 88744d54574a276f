#pragma once
// Engine-private: the small filters of a graph: renderers, null renderer, the bypassed
// pass-through, file writer, colour space converter and sample grabber.
#include <mutex>

#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

// A sink that takes what its predicate accepts and drops it (playback renderers without a
// device, and the null renderer).
class SinkFilter : public Filter {
 public:
  enum class Accepts { Anything, Video, Audio };
  SinkFilter(const Guid& classId, std::string name, Accepts accepts);

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;

 private:
  Accepts accepts_;
};

// One input, one output, samples passed on unchanged; the output offers the input's type.
class PassThroughFilter : public Filter {
 public:
  PassThroughFilter(const Guid& classId, std::string name);

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;
};

// Takes the byte stream of a multiplexer or WAV writer; they write to the name it holds.
class FileWriterFilter : public Filter, public FileSinkControl {
 public:
  FileWriterFilter();
  HResult setFileName(const std::string& path) override;
  HResult fileName(std::string* path) const override;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;

 private:
  std::string path_;
};

// The file name of the file writer connected to `output`; kNoFileName when there is none.
HResult downstreamFileName(Pin& output, std::string* path);

// Converts uncompressed video to RGB24 or RGB32 of the same size.
class ColourSpaceFilter : public Filter {
 public:
  ColourSpaceFilter();

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  SwsPtr scaler_;
  FramePtr converted_;
};

class SampleGrabberFilter : public PassThroughFilter, public SampleGrabberControl {
 public:
  SampleGrabberFilter();
  HResult setMediaType(const MediaType& type) override;
  HResult connectedMediaType(MediaType* type) const override;
  HResult setBufferSamples(bool buffer) override;
  HResult setOneShot(bool oneShot) override;
  HResult currentBuffer(int64_t* size, std::vector<uint8_t>* bytes) const override;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  HResult start() override;
  HResult receive(Pin& input, const Sample& sample) override;

 private:
  mutable std::mutex mutex_;
  MediaType wanted_;
  bool buffer_ = false;
  bool oneShot_ = false;
  bool kept_ = false;
  std::vector<uint8_t> last_;
  SwsPtr scaler_;
  FramePtr converted_;
};

}  // namespace kvn::media
