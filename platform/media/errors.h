#pragma once
// Result codes of the media engine and their message texts. Every engine call returns an HResult
// (negative = failure); errorText gives the text a message box shows for it, at most 160
// characters, for every code the engine returns and for the general object codes.
#include <string>

#include "platform/com/hresult.h"

namespace kvn::media {

using HResult = kvn::com::HResult;
using kvn::com::failed;
using kvn::com::succeeded;

inline constexpr HResult kOk = kvn::com::kOk;
inline constexpr HResult kFalse = kvn::com::kFalse;
inline constexpr HResult kInvalidArgument = kvn::com::kInvalidArgument;
inline constexpr HResult kPointer = kvn::com::kPointer;
inline constexpr HResult kFail = kvn::com::kFail;
inline constexpr HResult kNotImplemented = kvn::com::kNotImplemented;
inline constexpr HResult kNoInterface = kvn::com::kNoInterface;
inline constexpr HResult kClassNotRegistered = kvn::com::kClassNotRegistered;
inline constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000E);

// Engine failures (interface facility, 0x8004 02xx).
inline constexpr HResult kInvalidMediaType = static_cast<HResult>(0x80040200);
inline constexpr HResult kNoAcceptableTypes = static_cast<HResult>(0x80040207);
inline constexpr HResult kAlreadyConnected = static_cast<HResult>(0x80040204);
inline constexpr HResult kNotConnected = static_cast<HResult>(0x80040209);
inline constexpr HResult kNotStopped = static_cast<HResult>(0x80040224);
inline constexpr HResult kWrongState = static_cast<HResult>(0x80040227);
inline constexpr HResult kNotInGraph = static_cast<HResult>(0x8004025F);
inline constexpr HResult kCannotConnect = static_cast<HResult>(0x80040217);
inline constexpr HResult kCannotRender = static_cast<HResult>(0x80040218);
inline constexpr HResult kNotFound = static_cast<HResult>(0x80040216);
inline constexpr HResult kUnknownFileType = static_cast<HResult>(0x80040240);
inline constexpr HResult kFileNotFound = static_cast<HResult>(0x80070002);
inline constexpr HResult kBadFile = static_cast<HResult>(0x80040241);
inline constexpr HResult kNoFileName = static_cast<HResult>(0x80040242);
inline constexpr HResult kCannotWriteFile = static_cast<HResult>(0x80040243);
inline constexpr HResult kDecodeFailed = static_cast<HResult>(0x80040244);
inline constexpr HResult kEncodeFailed = static_cast<HResult>(0x80040245);
inline constexpr HResult kMuxFailed = static_cast<HResult>(0x80040246);
inline constexpr HResult kNoStream = static_cast<HResult>(0x80040247);
inline constexpr HResult kNoTimeline = static_cast<HResult>(0x80040248);
inline constexpr HResult kNoGroup = static_cast<HResult>(0x80040249);
inline constexpr HResult kBadTimes = static_cast<HResult>(0x8004024A);
inline constexpr HResult kTimedOut = static_cast<HResult>(0x8004024B);
inline constexpr HResult kNoSample = static_cast<HResult>(0x8004024C);
inline constexpr HResult kNoDialog = static_cast<HResult>(0x8004024D);
inline constexpr HResult kNoMoreItems = static_cast<HResult>(0x80040103);

// File system failures of an output, as the system numbers them (facility 7).
inline constexpr HResult kPathNotFound = static_cast<HResult>(0x80070003);
inline constexpr HResult kAccessDenied = static_cast<HResult>(0x80070005);
inline constexpr HResult kWriteProtected = static_cast<HResult>(0x80070013);
inline constexpr HResult kDiskFull = static_cast<HResult>(0x80070070);
inline constexpr HResult kFileTooLarge = static_cast<HResult>(0x800700DF);

// The code of a failed file operation by its errno value; `otherwise` for the rest.
HResult fileErrorOf(int errnum, HResult otherwise);

// The message text for a code, at most 160 characters; a generic text for unknown codes.
std::string errorText(HResult code);

}  // namespace kvn::media
