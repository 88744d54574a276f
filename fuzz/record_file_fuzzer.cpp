// Record files (options.cfg and the other settings files): every record of a file of any bytes,
// read with each record length the player uses, and the number forms read from the records.
#include <cstdint>

#include "fuzz/scratch_folder.h"
#include "player/records/record_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kvn::player::RecordFile;
  const auto file = kvn::fuzz::writeInput("record.cfg", data, size);
  for (int length :
       {RecordFile::kOptionsLength, RecordFile::kPlaylistLength, RecordFile::kColorsLength, 3}) {
    RecordFile records(file, length);
    const int count = static_cast<int>(size / static_cast<size_t>(length)) + 2;
    for (int n = 1; n <= count; ++n) {
      const std::string text = records.read(n);
      if (text.size() > static_cast<size_t>(records.capacity())) {
        __builtin_trap();  // a record never gives more than it can hold
      }
      kvn::player::roundedInteger(text);
      kvn::player::integerValue(text);
      kvn::player::numberIsOne(text);
    }
  }
  return 0;
}
