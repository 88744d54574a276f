// Setup.log: a log of any bytes, plain or complemented, read the way the uninstaller reads it.
#include <cstdint>
#include <string>

#include "fuzz/scratch_folder.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/thread/app_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvn::fuzz::writeInput("Setup.log", data, size);
  try {
    const kvn::uninstaller::LogText log(kvn::fuzz::scratchFolder().string(), "setup.log");
    if (!log.HasSectionHeader()) {
      return 0;
    }
    std::string value;
    log.GetValue(value, "COMMON", "Application_Name", "");
    for (const char* section : {"COMMON", "RUNAPPS", "SHAREDFILES", "STDFILES", "APPFILES",
                                "APPFOLDERS", "APPDIR", "REGDLLS", "REGENTRY", "REGVALUES", ""}) {
      const int count = log.LineCount(section);
      std::string line;
      for (int i = 0; i <= count && i < 4096; ++i) {
        log.GetLine(line, section, i);
      }
      log.GetValue(value, section, "1", "none");
    }
  } catch (const kvn::uninstaller::AppException&) {
    // a log that cannot be read is reported as such
  }
  return 0;
}
