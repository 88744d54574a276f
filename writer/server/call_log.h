#pragma once
// The call log of the writer's test mode: when STRANDMILL_CALL_LOG names a file, every property
// put and every method call on an SMJS object appends one line to it, UTF-8:
//   put <member> <value>      (strings as given, numbers in decimal)
//   call <member>
// Tests of the player's job dispatcher read it to see what the writer received. Without the
// variable nothing is written.
#include <string>
#include <string_view>

namespace kvn::writer {

void logPut(std::string_view member, const std::string& value);
void logCall(std::string_view member);

}  // namespace kvn::writer
