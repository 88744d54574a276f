#include "platform/media/errors.h"

#include <cerrno>
#include <cstdio>

namespace kvn::media {

HResult fileErrorOf(int errnum, HResult otherwise) {
  switch (errnum) {
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EFBIG:
      return kFileTooLarge;
    default:
      return otherwise;
  }
}

std::string errorText(HResult code) {
  switch (code) {
    case kOk:
      return "The operation completed successfully.";
    case kFalse:
      return "The operation completed, but there was nothing to do.";
    case kInvalidArgument:
      return "An invalid parameter was passed.";
    case kPointer:
      return "A required output was not given.";
    case kFail:
      return "Unspecified error.";
    case kNotImplemented:
      return "The requested operation is not supported by this object.";
    case kNoInterface:
      return "The object does not support the requested control.";
    case kClassNotRegistered:
      return "The requested filter or object class is not available.";
    case kOutOfMemory:
      return "There is not enough memory to complete the operation.";
    case kInvalidMediaType:
      return "An invalid media type was specified.";
    case kNoAcceptableTypes:
      return "There is no common media type between these pins.";
    case kAlreadyConnected:
      return "The pin is already connected.";
    case kNotConnected:
      return "The operation cannot be performed because the pins are not connected.";
    case kNotStopped:
      return "The operation cannot be performed because the filter graph is not stopped.";
    case kWrongState:
      return "The operation could not be performed because the filter is in the wrong state.";
    case kNotInGraph:
      return "The filter is not in this filter graph.";
    case kCannotConnect:
      return "No combination of intermediate filters could be found to make the connection.";
    case kCannotRender:
      return "No combination of filters could be found to render the stream.";
    case kNotFound:
      return "The requested object was not found.";
    case kUnknownFileType:
      return "The media type of this file is not recognized.";
    case kFileNotFound:
      return "The system cannot find the file specified.";
    case kBadFile:
      return "The file is damaged or is not a media file that can be read.";
    case kNoFileName:
      return "No file name has been set for the output.";
    case kCannotWriteFile:
      return "The output file could not be created or written.";
    case kDecodeFailed:
      return "A stream of the file could not be decoded.";
    case kEncodeFailed:
      return "The compressor could not compress the stream with the chosen settings.";
    case kMuxFailed:
      return "The streams could not be written into the output file.";
    case kNoStream:
      return "The file has no stream of the requested kind.";
    case kNoTimeline:
      return "No timeline has been given to the render engine.";
    case kNoGroup:
      return "The timeline has no group with this number.";
    case kBadTimes:
      return "The start and stop times are not valid.";
    case kTimedOut:
      return "The operation did not finish in the time allowed.";
    case kNoSample:
      return "No sample has been received yet.";
    case kNoDialog:
      return "This compressor has no configuration dialog.";
    case kNoMoreItems:
      return "There are no more items in the enumeration.";
    case kPathNotFound:
      return "The system cannot find the path specified.";
    case kAccessDenied:
      return "Access is denied.";
    case kWriteProtected:
      return "The media is write protected.";
    case kDiskFull:
      return "There is not enough space on the disk.";
    case kFileTooLarge:
      return "The file size exceeds the limit allowed and cannot be saved.";
    default:
      break;
  }
  char text[80];
  std::snprintf(text, sizeof text, "Media engine error 0x%08X.", static_cast<unsigned>(code));
  return text;
}

}  // namespace kvn::media
