#include "platform/avifile/avifile.h"

#include <limits>

#include "platform/avifile/frame_access.h"
#include "platform/avifile/internal/file_kinds.h"

namespace kvn::avifile {

int32_t AviStream::timeToSample(int64_t milliseconds) const {
  const StreamInfo i = info();
  if (milliseconds < 0 || i.rate == 0 || i.scale == 0)
    return -1;
  const int64_t perSecondTimesScale = int64_t(i.scale) * 1000;
  int64_t product = 0;
  long double sample = 0;
  if (__builtin_mul_overflow(milliseconds, int64_t(i.rate), &product)) {
    sample = static_cast<long double>(milliseconds) * i.rate / perSecondTimesScale;
  } else {
    sample = static_cast<long double>(product / perSecondTimesScale);
  }
  // A time past the last sample number that fits (about 13.5 hours at 44.1 kHz) is the last
  // one, so a range given in seconds still reaches the stream's end.
  const long double whole = sample + i.start;
  return whole >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : int32_t(whole);
}

HResult AviStream::read(int32_t, int32_t, void*, int32_t, int32_t*, int32_t*) {
  return kErrUnsupported;
}
HResult AviStream::setFormat(const void*, int32_t) {
  return kErrUnsupported;
}
HResult AviStream::write(int32_t, int32_t, const void*, int32_t, uint32_t) {
  return kErrUnsupported;
}
HResult AviStream::openFrameAccess(std::unique_ptr<FrameAccess>*) {
  return kErrUnsupported;
}
HResult AviStream::makeCompressed(const CompressOptions&, std::shared_ptr<AviStream>*) {
  return kErrUnsupported;
}

HResult AviFile::open(const std::string& path, OpenMode mode, std::shared_ptr<AviFile>* out) {
  if (!out)
    return kErrBadParam;
  out->reset();
  return mode == OpenMode::read ? internal::openReadFile(path, out)
                                : internal::createWriteFile(path, out);
}

HResult getFrameOpen(const std::shared_ptr<AviStream>& stream, std::unique_ptr<FrameAccess>* out) {
  if (!stream || !out)
    return kErrBadParam;
  return stream->openFrameAccess(out);
}

}  // namespace kvn::avifile
