#pragma once
// HResult: the 32-bit status that every object call returns; negative values are failures. The
// numbers are the ones callers of automation objects know.
#include <cstdint>

namespace kvn::com {

using HResult = int32_t;

inline constexpr HResult kOk = 0;
inline constexpr HResult kFalse = 1;
inline constexpr HResult kNotImplemented = static_cast<HResult>(0x80004001);
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002);
inline constexpr HResult kPointer = static_cast<HResult>(0x80004003);
inline constexpr HResult kFail = static_cast<HResult>(0x80004005);
inline constexpr HResult kInvalidArgument = static_cast<HResult>(0x80070057);
inline constexpr HResult kMemberNotFound = static_cast<HResult>(0x80020003);
inline constexpr HResult kTypeMismatch = static_cast<HResult>(0x80020005);
inline constexpr HResult kUnknownName = static_cast<HResult>(0x80020006);
inline constexpr HResult kBadParamCount = static_cast<HResult>(0x8002000E);
inline constexpr HResult kClassNotRegistered = static_cast<HResult>(0x80040154);
inline constexpr HResult kServerExecFailure = static_cast<HResult>(0x80080005);
inline constexpr HResult kServerStopping = static_cast<HResult>(0x80080008);
inline constexpr HResult kServerDied = static_cast<HResult>(0x80010007);
inline constexpr HResult kDisconnected = static_cast<HResult>(0x80010108);
inline constexpr HResult kInvalidProgId = static_cast<HResult>(0x800401F3);

inline constexpr bool succeeded(HResult hr) {
  return hr >= 0;
}
inline constexpr bool failed(HResult hr) {
  return hr < 0;
}

}  // namespace kvn::com
