// UI scripts (KORVANE_UI_SCRIPT): any text read by both window layers' script readers.
#include <cstdint>
#include <string>

#include "platform/forms/ui_script.h"
#include "platform/win32ui/automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvn::forms::parseUiScript(text);
  kvn::win32ui::automation::UseScript(text);
  return 0;
}
