#include "writer/server/call_log.h"

#include <stdlib.h>

#include <fstream>

namespace kvn::writer {

namespace {
void append(const std::string& line) {
  const char* file = getenv("STRANDMILL_CALL_LOG");
  if (!file || !*file)
    return;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << '\n';
}
}  // namespace

void logPut(std::string_view member, const std::string& value) {
  append("put " + std::string(member) + " " + value);
}

void logCall(std::string_view member) {
  append("call " + std::string(member));
}

}  // namespace kvn::writer
