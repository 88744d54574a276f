#pragma once
// UnregisterDll: calls the unregistration entry of one library that the setup log lists in
// "REGDLLS". Here a library is a shared object; its entry is the exported C function
// "DllUnregisterServer" (taking nothing; its result is ignored), as the platform's COM layer
// names it. The path is mapped from the log's form (native_path.h).
//
// The library is loaded and its entry called in a child process of the caller (fork), so that
// a library that crashes, raises or ends the process inside its entry leaves the caller going
// on with the next one; the caller must then be single-threaded, as the unregister child of
// the uninstaller is. The current folder is the same before and after.
//
// True when the entry was found and called; false when the file cannot be read, is no
// loadable library, or has no such entry.
#include <string>

namespace kvn::uninstaller {

bool UnregisterDll(const std::string& path);

}  // namespace kvn::uninstaller
