#include "player/shell/key_bindings.h"

#include "platform/forms/keys.h"
#include "player/records/record_file.h"

namespace kvn::player {

std::string modifierTextOf(int shift) {
  switch (shift) {
    case 1:
      return "1";
    case 2:
      return "2";
    case 4:
      return "3";
    default:
      return "0";
  }
}

bool bindingMatches(const std::string& keyCodeText, const std::string& modifierText, int keyCode,
                    int shift) {
  const auto code = integerValue(keyCodeText);
  return code && *code == keyCode && modifierText == modifierTextOf(shift);
}

bool isLeaveKey(int keyCode, int shift) {
  return keyCode == forms::vbKeyEscape || (shift == 4 && keyCode == forms::vbKeyF4);
}

}  // namespace kvn::player
