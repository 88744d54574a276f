#include "platform/windows/cross_process_messages.h"

namespace kvn::windows {
namespace {

// By their Windows numbers.
constexpr uint32_t kGetTextLength = 0x000E;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kKeyUp = 0x0101;

}  // namespace

bool carriesNumbersOnly(uint32_t msg) {
  return msg == kClose || msg == kKeyUp;
}

bool takenFromOtherProcess(uint32_t msg) {
  return carriesNumbersOnly(msg) || msg == kGetTextLength;
}

}  // namespace kvn::windows
