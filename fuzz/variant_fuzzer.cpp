// Automation values as they cross between processes: any bytes read as a list of values, every
// conversion of each value, and the list written again reads back to the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/object_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvn;
  windows::WireReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto values = com::wire::readVariants(reader);
  if (!reader.ok()) {
    return 0;
  }
  for (const auto& value : values) {
    value.toInt32();
    value.toInt16();
    value.toDouble();
    value.toBool();
    value.toUtf8();
  }
  windows::WireWriter first;
  com::wire::writeVariants(first, values);
  windows::WireReader again(first.data());
  const auto reread = com::wire::readVariants(again);
  windows::WireWriter second;
  com::wire::writeVariants(second, reread);
  if (!again.ok() || !again.atEnd() || second.data() != first.data()) {
    __builtin_trap();  // what was written must read back the same
  }
  return 0;
}
