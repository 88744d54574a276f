// Libraries for the unregistration tests. Built in variants: KVN_LIBRARY_BEHAVIOUR 0 appends
// its name to $KVN_UNREGISTER_LOG, 1 raises an exception, 2 crashes; KVN_NO_ENTRY builds one
// without the entry.
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#ifndef KVN_NO_ENTRY
extern "C" __attribute__((visibility("default"))) long DllUnregisterServer() {
  if (const char* log = std::getenv("KVN_UNREGISTER_LOG")) {
    std::ofstream(log, std::ios::app) << KVN_LIBRARY_NAME << "\n";
  }
#if KVN_LIBRARY_BEHAVIOUR == 1
  throw std::runtime_error("unregistration failed");
#elif KVN_LIBRARY_BEHAVIOUR == 2
  std::abort();
#endif
  return 0;
}
#else
extern "C" __attribute__((visibility("default"))) long SomethingElse() {
  return 1;
}
#endif
