// kvn_colors.cfg: a skin's colours file of any bytes.
#include <cstdint>

#include "fuzz/scratch_folder.h"
#include "player/shell/skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvn::fuzz::writeInput(kvn::player::kSkinColorsName, data, size);
  const auto colors = kvn::player::readSkinColors(kvn::fuzz::scratchFolder());
  for (const auto& color : colors) {
    if (color && *color > 0xFFFFFFu) {
      __builtin_trap();  // a colour is 0x00BBGGRR
    }
  }
  return 0;
}
