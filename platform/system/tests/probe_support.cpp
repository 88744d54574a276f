#include "platform/system/tests/probe_support.h"

#include <unistd.h>

#include <fstream>
#include <thread>

extern char** environ;

namespace kvn::system::test {

std::string argvProbePath() {
  return KVN_ARGV_PROBE;
}

StartOptions probeOptions(const std::string& mode, const std::filesystem::path& out) {
  StartOptions options;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("KVN_PROBE_", 0) != 0) {
      environment.push_back(text);
    }
  }
  environment.push_back("KVN_PROBE_MODE=" + mode);
  environment.push_back("KVN_PROBE_OUT=" + out.string());
  options.environment = environment;
  return options;
}

std::vector<std::string> splitNulls(const std::string& bytes) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : bytes) {
    if (c == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  return parts;
}

bool waitForFile(const std::filesystem::path& file, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

char processState(ProcessId id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) {
    return 0;
  }
  // "pid (name) S ...": the state follows the last ')'.
  const auto close = text.rfind(')');
  return (close == std::string::npos || close + 2 >= text.size()) ? '?' : text[close + 2];
}

bool processIsGone(ProcessId id, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (processState(id) != 0) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace kvn::system::test
