#include "writer/server/command_line_scan.h"

namespace kvn::writer {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}
}  // namespace

ServerMode scanCommandLine(std::string_view commandLine) {
  for (size_t i = 0; i < commandLine.size(); ++i) {
    if (commandLine[i] != '-' && commandLine[i] != '/')
      continue;
    const std::string_view rest = commandLine.substr(i + 1);
    if (equalsIgnoringCase(rest, "UnregServer"))
      return ServerMode::unregServer;
    if (equalsIgnoringCase(rest, "RegServer"))
      return ServerMode::regServer;
  }
  return ServerMode::runServer;
}

}  // namespace kvn::writer
