/*
 * Translates C library errno values into the services' error codes, gives a code its English text,
 * and keeps one last-error value per thread. The translation and the text lookup neither read nor
 * change that value, so a service that fails has to store its code with setLastError itself.
 */
#include "platform/system/error_codes.h"

#include <cerrno>

namespace kvn::system {

namespace {
// Each thread starts with success and sees only its own value, so no lock is needed.
thread_local ErrorCode threadLastError = kErrorSuccess;
}  // namespace

ErrorCode errorFromErrno(int errnum) {
  switch (errnum) {
    case 0:
      return kErrorSuccess;
    // The number alone cannot tell a missing file from a missing folder on the way. A caller that
    // knows the path has to decide that itself, as pathError in files.cpp does.
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    // Several causes share one code here, so the errno value cannot be recovered from the result.
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EXDEV:
      return kErrorNotSameDevice;
    case EROFS:
      return kErrorWriteProtect;
    // This gives 80. A service that needs kErrorAlreadyExists (183) has to test for EEXIST before
    // calling, as createFolder does.
    case EEXIST:
      return kErrorFileExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case EBUSY:
      return kErrorBusy;
    case ENOEXEC:
      return kErrorBadExeFormat;
    case ESRCH:
      return kErrorInvalidParameter;
    case ETIMEDOUT:
      return kErrorWaitTimeout;
    // On Linux ENOTSUP has the same value as EOPNOTSUPP, so it is covered too, and a case of its
    // own would not compile.
    case ENOSYS:
    case EOPNOTSUPP:
      return kErrorNotSupported;
    // EIO, for example, is not listed and ends up here as 31.
    default:
      return kErrorGenFailure;
  }
}

std::string errorMessage(ErrorCode code) {
  switch (code) {
    case kErrorSuccess:
      return "The operation completed successfully.";
    case kErrorFileNotFound:
      return "The system cannot find the file specified.";
    case kErrorPathNotFound:
      return "The system cannot find the path specified.";
    case kErrorTooManyOpenFiles:
      return "The system cannot open the file.";
    case kErrorAccessDenied:
      return "Access is denied.";
    case kErrorInvalidHandle:
      return "The handle is invalid.";
    case kErrorNotEnoughMemory:
      return "Not enough storage is available to process this command.";
    case kErrorNotSameDevice:
      return "The system cannot move the file to a different disk drive.";
    case kErrorWriteProtect:
      return "The media is write protected.";
    case kErrorGenFailure:
      return "A device attached to the system is not functioning.";
    case kErrorSharingViolation:
      return "The process cannot access the file because it is being used by another process.";
    case kErrorNotSupported:
      return "The request is not supported.";
    case kErrorFileExists:
      return "The file exists.";
    case kErrorInvalidParameter:
      return "The parameter is incorrect.";
    case kErrorDiskFull:
      return "There is not enough space on the disk.";
    case kErrorInsufficientBuffer:
      return "The data area passed to a system call is too small.";
    case kErrorInvalidName:
      return "The filename, directory name, or volume label syntax is incorrect.";
    case kErrorDirNotEmpty:
      return "The directory is not empty.";
    case kErrorBusy:
      return "The requested resource is in use.";
    case kErrorAlreadyExists:
      return "Cannot create a file when that file already exists.";
    case kErrorBadExeFormat:
      return "The program is not a valid application.";
    case kErrorFilenameTooLong:
      return "The filename or extension is too long.";
    case kErrorMoreData:
      return "More data is available.";
    case kErrorWaitTimeout:
      return "The wait operation timed out.";
    case kErrorNoMoreItems:
      return "No more data is available.";
    case kErrorDirectory:
      return "The directory name is invalid.";
    case kErrorRegistryIoFailed:
      return "An I/O operation initiated by the registry failed unrecoverably.";
    case kErrorKeyDeleted:
      return "Illegal operation attempted on a registry key that has been marked for deletion.";
    case kErrorUnsupportedType:
      return "Data of this type is not supported.";
    // Keeps the number visible for codes without a text: 5000 gives "Error 5000."
    default:
      return "Error " + std::to_string(code) + ".";
  }
}

// The file services do not reset the value on success, so it tells something only right after a
// call that reported failure.
ErrorCode lastError() {
  return threadLastError;
}

void setLastError(ErrorCode code) {
  threadLastError = code;
}

}  // namespace kvn::system
