// playlist.cfg: a file of any bytes read as the control window's playlist.
#include <cstdint>

#include "fuzz/scratch_folder.h"
#include "player/shell/playlist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = kvn::fuzz::writeInput("playlist.cfg", data, size);
  const auto playlist = kvn::player::readPlaylistFile(file);
  // Entries come from records of 500 bytes: never more than the file holds.
  if (playlist.entries.size() > size / 1000 + 1) {
    __builtin_trap();
  }
  return 0;
}
