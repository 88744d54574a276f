#include "uninstaller/remove/unregister_dll.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "uninstaller/log/file.h"
#include "uninstaller/remove/native_path.h"

namespace kvn::uninstaller {
namespace {

// Exit codes of the loading child.
constexpr int kCalled = 0;
constexpr int kNotLoadable = 3;
constexpr int kNoEntry = 4;

using EntryFunction = long (*)();

[[noreturn]] void LoadAndCall(const std::string& path) {
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    ::_exit(kNotLoadable);
  }
  auto entry = reinterpret_cast<EntryFunction>(::dlsym(module, "DllUnregisterServer"));
  if (!entry) {
    ::_exit(kNoEntry);
  }
  try {
    entry();
  } catch (...) {
    // A failing entry is ignored; it was called.
  }
  ::_exit(kCalled);
}

// Keeps the current folder across the call.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() { saved_ = std::filesystem::current_path(error_); }
  ~CurrentFolderKeeper() {
    if (!error_) {
      std::error_code ignored;
      std::filesystem::current_path(saved_, ignored);
    }
  }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

 private:
  std::error_code error_;
  std::filesystem::path saved_;
};

}  // namespace

bool UnregisterDll(const std::string& path) {
  CurrentFolderKeeper keeper;
  const auto native = NativePath(path);
  if (!native) {
    return false;
  }
  {
    File probe;  // first as a plain data file: it must be there and readable
    if (!probe.Open(*native, 0)) {
      return false;
    }
  }
  const pid_t child = ::fork();
  if (child < 0) {
    return false;
  }
  if (child == 0) {
    LoadAndCall(*native);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status) != kNotLoadable && WEXITSTATUS(status) != kNoEntry;
  }
  return true;  // the entry crashed after it was called
}

}  // namespace kvn::uninstaller
