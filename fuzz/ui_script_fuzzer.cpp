// UI scripts (KORVANE_UI_SCRIPT): any text read by the reader of both window layers, and taken
// by the win32ui layer's script runner.
#include <cstdint>
#include <string>

#include "platform/automation/ui_script.h"
#include "platform/win32ui/automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvn::ui_automation::readUiScript(text);
  kvn::win32ui::automation::UseScript(text);
  return 0;
}
