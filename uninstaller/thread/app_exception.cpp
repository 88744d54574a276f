#include "uninstaller/thread/app_exception.h"

#include <cstdio>
#include <exception>

#include "platform/system/error_codes.h"

namespace kvn::uninstaller {

void OutOfMemory() {
  throw OutOfMemoryException(static_cast<std::int32_t>(kvn::system::lastError()));
}

void InstallOutOfMemoryHandler() {
  std::set_new_handler(&OutOfMemory);
}

ExceptionReport DescribeCurrentException() {
  ExceptionReport report;
  try {
    throw;
  } catch (const WinException& e) {
    char text[512];
    std::snprintf(text, sizeof text, "%s, Error %d", e.message ? e.message : "", e.code);
    report.text = text;
  } catch (const ModelException&) {
    report.text = "Model Exception";
  } catch (const FileException&) {
    report.show = false;
  } catch (...) {
    report.text = "Unknown";
  }
  return report;
}

}  // namespace kvn::uninstaller
