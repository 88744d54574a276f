#pragma once
// The messages that the window directory tests send to their helper process.
#include <cstdint>

namespace kvn::windows::test {

inline constexpr uint32_t kDouble = 0x0400;       // returns wParam * 2
inline constexpr uint32_t kWriteMarker = 0x0401;  // writes the marker file, returns 1
inline constexpr uint32_t kCallBack = 0x0402;     // sends kDouble back to the sender's window
inline constexpr uint32_t kQuit = 0x0403;         // ends the helper
inline constexpr const char* kSenderClass = "KvnTestSender";

}  // namespace kvn::windows::test
