#pragma once
// The writer's command-line scan: the whole line, program path included, is searched for '-'
// and '/'; at each one the rest of the line is compared, ignoring case, with "UnregServer" and
// then "RegServer". The first match decides; a switch therefore counts only as the last thing on
// the line. Anything else runs the program as a server.
#include <string_view>

namespace kvn::writer {

enum class ServerMode { regServer, unregServer, runServer };

ServerMode scanCommandLine(std::string_view commandLine);

}  // namespace kvn::writer
