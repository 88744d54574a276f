#pragma once
// Win32 error numbers: the results of every platform service (files, processes, registry).
// Callers compare results against these values, exactly as the original platform gave them.
// Each thread also keeps the code of its last failed service call (lastError), because some
// callers report "the system's last error code" after a failure.
#include <cstdint>
#include <string>

namespace kvn::system {

using ErrorCode = std::uint32_t;

inline constexpr ErrorCode kErrorSuccess = 0;
inline constexpr ErrorCode kErrorFileNotFound = 2;
inline constexpr ErrorCode kErrorPathNotFound = 3;
inline constexpr ErrorCode kErrorTooManyOpenFiles = 4;
inline constexpr ErrorCode kErrorAccessDenied = 5;
inline constexpr ErrorCode kErrorInvalidHandle = 6;
inline constexpr ErrorCode kErrorNotEnoughMemory = 8;
inline constexpr ErrorCode kErrorNotSameDevice = 17;
inline constexpr ErrorCode kErrorWriteProtect = 19;
inline constexpr ErrorCode kErrorGenFailure = 31;
inline constexpr ErrorCode kErrorSharingViolation = 32;
inline constexpr ErrorCode kErrorFileExists = 80;
inline constexpr ErrorCode kErrorInvalidParameter = 87;
inline constexpr ErrorCode kErrorDiskFull = 112;
inline constexpr ErrorCode kErrorInsufficientBuffer = 122;
inline constexpr ErrorCode kErrorInvalidName = 123;
inline constexpr ErrorCode kErrorDirNotEmpty = 145;
inline constexpr ErrorCode kErrorBusy = 170;
inline constexpr ErrorCode kErrorAlreadyExists = 183;
inline constexpr ErrorCode kErrorBadExeFormat = 193;
inline constexpr ErrorCode kErrorFilenameTooLong = 206;
inline constexpr ErrorCode kErrorMoreData = 234;
inline constexpr ErrorCode kErrorWaitTimeout = 258;
inline constexpr ErrorCode kErrorNoMoreItems = 259;
inline constexpr ErrorCode kErrorDirectory = 267;
inline constexpr ErrorCode kErrorNotSupported = 50;
inline constexpr ErrorCode kErrorRegistryIoFailed = 1016;
inline constexpr ErrorCode kErrorKeyDeleted = 1018;
inline constexpr ErrorCode kErrorUnsupportedType = 1630;

// The Win32 code for a C library errno value (ENOENT → 2, EACCES/EPERM → 5, EEXIST → 80,
// ENOTEMPTY → 145, ...). Unknown values map to kErrorGenFailure. 0 maps to kErrorSuccess.
ErrorCode errorFromErrno(int errnum);

// A short English description of a code, as a message box would show it
// ("The system cannot find the file specified."). Unknown codes give "Error <n>.".
std::string errorMessage(ErrorCode code);

// The calling thread's last error: set by every service in this folder and in the registry
// when it fails (and left alone on success), like the original platform's per-thread value.
ErrorCode lastError();
void setLastError(ErrorCode code);

}  // namespace kvn::system
