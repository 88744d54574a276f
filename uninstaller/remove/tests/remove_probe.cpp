// A stand-in program for the removal tests: appends one line with its arguments (separated by
// "|") to the file named by KVN_REMOVE_PROBE_LOG, after waiting for the file named by
// KVN_REMOVE_PROBE_GATE to appear when that is set (so a test can see whether it was waited
// for); while it waits, a file of the gate's name with ".waiting" added exists (so a test can
// see that the run reached it).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (const char* gate = std::getenv("KVN_REMOVE_PROBE_GATE"); gate && *gate) {
    std::ofstream(std::string(gate) + ".waiting") << getpid() << "\n";
    for (int i = 0; i < 3000 && access(gate, F_OK) != 0; ++i) {
      usleep(10000);  // at most 30 s, so a broken test never hangs here
    }
  }
  const char* log = std::getenv("KVN_REMOVE_PROBE_LOG");
  if (!log) {
    return 2;
  }
  std::string line;
  for (int i = 1; i < argc; ++i) {
    line += (i > 1 ? "|" : "") + std::string(argv[i]);
  }
  std::ofstream(log, std::ios::app) << line << "\n";
  return 0;
}
