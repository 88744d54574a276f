#pragma once
// AVI files and their streams, read and written through FFmpeg's libraries.
//
// A file opened for reading gives its video and audio streams by type and index; a stream tells
// its information (rate and scale, start, length, frame size), reads its format (a bitmap header
// for video, a wave format for audio) and its samples (audio: whole blocks of block-align bytes;
// video: use frame access, frame_access.h). A file opened for writing takes new streams
// (createStream); each gets its format (setFormat) and then samples (write). Video samples go
// through a compressed stream (compress_options.h) that encodes 24-bit frames; audio samples are
// stored as given. The written file is laid out (streams interleaved, index written) when the
// last reference to the file and its streams goes away: until then nothing is on disk but an
// empty file. A file released after a partial write holds what was written so far.
//
// Handles are shared: a stream keeps its file alive. Not thread-safe; use one file from one
// thread. Results are status codes (kOk or one of the errors below); nothing throws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvn::avifile {

using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kErrUnsupported = int32_t(0x80044065);
inline constexpr HResult kErrBadFormat = int32_t(0x80044066);
inline constexpr HResult kErrMemory = int32_t(0x80044067);
inline constexpr HResult kErrInternal = int32_t(0x80044068);
inline constexpr HResult kErrBadParam = int32_t(0x8004406A);
inline constexpr HResult kErrFileRead = int32_t(0x8004406B);
inline constexpr HResult kErrFileWrite = int32_t(0x8004406C);
inline constexpr HResult kErrFileOpen = int32_t(0x8004406D);
inline constexpr HResult kErrNoData = int32_t(0x8004406F);
inline constexpr HResult kErrBufferTooSmall = int32_t(0x80044070);
inline constexpr HResult kErrNoCompressor = int32_t(0x80044071);

constexpr uint32_t fourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}
inline constexpr uint32_t kStreamTypeVideo = fourCC('v', 'i', 'd', 's');
inline constexpr uint32_t kStreamTypeAudio = fourCC('a', 'u', 'd', 's');

// Samples written with this flag are key frames.
inline constexpr uint32_t kWriteKeyFrame = 0x10;

struct StreamInfo {
  uint32_t type = 0;     // kStreamTypeVideo or kStreamTypeAudio
  uint32_t handler = 0;  // the codec's four-character code (video), 0 for audio
  uint32_t scale = 1;    // rate / scale = samples per second
  uint32_t rate = 0;
  uint32_t start = 0;   // first sample
  uint32_t length = 0;  // samples
  uint32_t suggestedBufferSize = 0;
  uint32_t sampleSize = 0;  // bytes per sample; 0 when samples vary (video)
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  std::string name;
};

class FrameAccess;
struct CompressOptions;

class AviStream {
 public:
  virtual ~AviStream() = default;
  virtual StreamInfo info() const = 0;
  int32_t start() const { return int32_t(info().start); }
  int32_t length() const { return int32_t(info().length); }
  // The sample shown at `milliseconds` (rounded down); -1 for a negative time or no rate; the
  // largest 32-bit number for a time whose sample number does not fit.
  int32_t timeToSample(int64_t milliseconds) const;

  // The stream's format: a 40-byte bitmap header (video) or a wave format (audio).
  virtual HResult readFormat(std::vector<uint8_t>* format) const = 0;
  // Reads up to `samples` samples from `start` into `buffer` (audio streams). With a null buffer
  // only the sizes are reported. Reading past the end gives fewer samples, not an error.
  virtual HResult read(int32_t start, int32_t samples, void* buffer, int32_t bufferBytes,
                       int32_t* bytesRead, int32_t* samplesRead);
  // Streams of a file opened for writing: the format, then samples at their positions.
  virtual HResult setFormat(const void* format, int32_t size);
  virtual HResult write(int32_t start, int32_t samples, const void* data, int32_t bytes,
                        uint32_t flags);

  // Frame access of a readable video stream (see frame_access.h); kErrUnsupported otherwise.
  virtual HResult openFrameAccess(std::unique_ptr<FrameAccess>* out);
  // A compressed stream writing into this (writable video) stream; kErrUnsupported otherwise.
  virtual HResult makeCompressed(const CompressOptions& options, std::shared_ptr<AviStream>* out);
};

enum class OpenMode { read, writeCreate };

class AviFile {
 public:
  virtual ~AviFile() = default;
  // Opens an AVI file for reading, or creates (replacing) one for writing. kErrFileOpen when the
  // file cannot be opened or is not a media file FFmpeg reads.
  static HResult open(const std::string& path, OpenMode mode, std::shared_ptr<AviFile>* out);

  // The index-th stream (from 0) of the type; kErrNoData when there is none.
  virtual HResult getStream(uint32_t type, int index, std::shared_ptr<AviStream>* out) = 0;
  // A new stream of a file opened for writing.
  virtual HResult createStream(const StreamInfo& info, std::shared_ptr<AviStream>* out) = 0;
};

}  // namespace kvn::avifile
