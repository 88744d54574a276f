#include "platform/avifile/avifile.h"

#include "platform/avifile/frame_access.h"
#include "platform/avifile/internal/file_kinds.h"

namespace kvn::avifile {

int32_t AviStream::timeToSample(int64_t milliseconds) const {
  const StreamInfo i = info();
  if (milliseconds < 0 || i.rate == 0 || i.scale == 0)
    return -1;
  const int64_t sample = milliseconds * int64_t(i.rate) / (int64_t(i.scale) * 1000);
  return int32_t(int64_t(i.start) + sample);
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
