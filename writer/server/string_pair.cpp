#include "writer/server/string_pair.h"

#include "platform/com/variant.h"

namespace kvn::writer {

void StringPair::set(std::u16string value) {
  wide_ = std::move(value);
  ansi_ = com::utf16ToUtf8(wide_);
  if (ansi_.size() > kAnsiBufferSize - 1) {
    size_t cut = kAnsiBufferSize - 1;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(ansi_[cut]) & 0xC0) == 0x80)
      --cut;
    ansi_.resize(cut);
  }
}

}  // namespace kvn::writer
