#pragma once
// Controls that filters and pins offer besides the filter and pin model, found with
// Filter::control<T>() or Pin::control<T>().
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/media_type.h"

namespace kvn::media {

// Positions in 100 ns units (the "seeking" view) and in seconds (the "position" view). Offered
// by the filter graph, the AVI multiplexer (for its graph) and the source pins of the smart
// render engine's graphs, where a range replaces the source's media times.
class Positioning {
 public:
  virtual ~Positioning() = default;
  virtual HResult currentPosition(int64_t* position) = 0;
  virtual HResult stopPosition(int64_t* position) = 0;
  virtual HResult duration(int64_t* length) = 0;
  // Either may be absent: that position stays as it is.
  virtual HResult setPositions(const int64_t* current, const int64_t* stop) = 0;

  HResult getCurrentPosition(double* seconds);
  HResult getStopTime(double* seconds);
  HResult getDuration(double* seconds);
  HResult putCurrentPosition(double seconds);
  HResult putStopTime(double seconds);
};

// The file name of a file writer.
class FileSinkControl {
 public:
  virtual ~FileSinkControl() = default;
  virtual HResult setFileName(const std::string& path) = 0;
  virtual HResult fileName(std::string* path) const = 0;
};

// The asynchronous file source: loads a file; its output pin then offers the container type.
class FileSourceControl {
 public:
  virtual ~FileSourceControl() = default;
  virtual HResult load(const std::string& path) = 0;
};

// The sample grabber: takes the media type it is given (unset fields match anything), keeps a
// copy of the last sample when buffering is on. The buffer of a video sample holds bottom-up
// rows, each padded to 4 bytes, as a device-independent bitmap does.
class SampleGrabberControl {
 public:
  virtual ~SampleGrabberControl() = default;
  virtual HResult setMediaType(const MediaType& type) = 0;
  virtual HResult connectedMediaType(MediaType* type) const = 0;
  virtual HResult setBufferSamples(bool buffer) = 0;
  virtual HResult setOneShot(bool oneShot) = 0;
  // kNoSample until a sample was kept; `size` alone asks for the size.
  virtual HResult currentBuffer(int64_t* size, std::vector<uint8_t>* bytes) const = 0;
};

// Interleaving of the AVI multiplexer.
enum class InterleaveMode { None = 0, Capture = 1, Full = 2, NoneBuffered = 3 };
class AviMuxControl {
 public:
  virtual ~AviMuxControl() = default;
  virtual HResult setMode(InterleaveMode mode) = 0;
  // Interleave period and preroll in 100 ns units.
  virtual HResult setInterleaving(int64_t period, int64_t preroll) = 0;
  virtual HResult setMasterStream(int stream) = 0;  // -1: none
};

// The format choices of a compressor's output pin.
class StreamConfigControl {
 public:
  virtual ~StreamConfigControl() = default;
  virtual HResult numberOfCapabilities(int* count) = 0;
  virtual HResult streamCaps(int index, MediaType* type) = 0;
  virtual HResult setFormat(const MediaType& type) = 0;
  virtual HResult format(MediaType* type) = 0;
};

// Quality and key-frame settings of a video compressor's output pin.
enum CompressionCaps : int { kCanQuality = 1, kCanKeyFrame = 2 };
class VideoCompressionControl {
 public:
  virtual ~VideoCompressionControl() = default;
  virtual HResult capabilities(int* caps) = 0;     // CompressionCaps bits
  virtual HResult setQuality(double quality) = 0;  // 0.0 lowest .. 1.0 highest
  virtual HResult quality(double* quality) = 0;
  virtual HResult setKeyFrameRate(int frames) = 0;  // a key frame every `frames` frames
  virtual HResult keyFrameRate(int* frames) = 0;
};

}  // namespace kvn::media
