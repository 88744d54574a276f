// A small child program for the process tests. What it does comes from KVN_PROBE_MODE:
//   "argv" (or unset): writes its arguments after the program, each followed by a NUL byte,
//                      to the file named by KVN_PROBE_OUT, then exits with 0;
//   "exit:<n>":        exits with code n;
//   "sleep":           writes "ready" to KVN_PROBE_OUT and waits until it is killed;
//   "fds":             writes the numbers of its open descriptors above 2, one a line;
//   "cwd":             writes its working folder;
//   "waitfor:<n>":     takes up the inherited process handle number n, waits until that
//                      process ends and writes "ended" (or "bad handle").
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/process.h"

namespace {

void writeOut(const std::string& bytes) {
  const char* out = std::getenv("KVN_PROBE_OUT");
  if (!out) {
    return;
  }
  const std::string temporary = std::string(out) + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  std::rename(temporary.c_str(), out);  // the reader never sees half a file
}

}  // namespace

int main(int argc, char** argv) {
  const char* modeText = std::getenv("KVN_PROBE_MODE");
  const std::string mode = modeText ? modeText : "argv";
  if (mode.rfind("exit:", 0) == 0) {
    return std::atoi(mode.c_str() + 5);
  }
  if (mode == "sleep") {
    writeOut("ready");
    for (;;) {
      pause();
    }
  }
  if (mode == "fds") {
    std::string list;
    if (DIR* folder = opendir("/proc/self/fd")) {
      const int own = dirfd(folder);
      while (dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && fd > 2 && fd != own) {
          list += std::to_string(fd) + "\n";
        }
      }
      closedir(folder);
    }
    writeOut(list);
    return 0;
  }
  if (mode.rfind("waitfor:", 0) == 0) {
    kvn::system::Process parent;
    if (kvn::system::Process::adoptHandle(std::atoi(mode.c_str() + 8), parent) != 0) {
      writeOut("bad handle");
      return 1;
    }
    writeOut(parent.wait() == 0 ? "ended" : "wait failed");
    return 0;
  }
  if (mode == "cwd") {
    char folder[4096] = {};
    writeOut(getcwd(folder, sizeof folder) ? folder : "");
    return 0;
  }
  std::string all;
  for (int i = 1; i < argc; ++i) {
    all += argv[i];
    all.push_back('\0');
  }
  writeOut(all);
  return 0;
}
