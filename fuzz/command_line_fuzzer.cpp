// Windows-style command lines: any text split into arguments, and every argument quoted back
// into a line that splits into it again.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto arguments = kvn::system::splitCommandLine(line);
  for (size_t i = 1; i < arguments.size(); ++i) {
    const auto again =
        kvn::system::splitCommandLine("prog " + kvn::system::quoteArgument(arguments[i]));
    if (again.size() != 2 || again[1] != arguments[i]) {
      __builtin_trap();  // quoteArgument must give the argument back unchanged
    }
  }
  const std::string argument(line);
  const auto quoted = kvn::system::splitCommandLine("prog " + kvn::system::quoteArgument(argument));
  if (argument.find('\0') == std::string::npos && (quoted.size() != 2 || quoted[1] != argument)) {
    __builtin_trap();
  }
  return 0;
}
