#pragma once
// MediaDetector: opens a media file by name and tells its audio and video streams in file
// order: each stream's media type (major type, subtype, bitmap header or wave format), frame
// rate and length, and a picture of a video stream at a time as a bitmap (a 40-byte bitmap info
// header followed by bottom-up 24-bit rows, each padded to 4 bytes).
#include <memory>
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/media_type.h"

namespace kvn::media {

class MediaDetector {
 public:
  MediaDetector();
  ~MediaDetector();
  HResult setFilename(const std::string& path);
  HResult outputStreams(long* count) const;
  HResult setCurrentStream(long index);
  HResult getStreamType(Guid* majorType) const;
  HResult getStreamMediaType(MediaType* type) const;
  HResult getFrameRate(double* fps) const;  // 0 for audio
  HResult getStreamLength(double* seconds) const;
  // The picture shown at `seconds`, scaled to width x height (0 x 0: the stream's own size).
  HResult getBitmapBits(double seconds, int width, int height, std::vector<uint8_t>* bitmap);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kvn::media
