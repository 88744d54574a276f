/*
 * Carries a small set of window messages to a window of another process and refuses the rest. Text
 * messages become reads and writes of the window's caption, so no pointer leaves this process.
 * Other messages go through only when carriesNumbersOnly accepts them, for sends and posts alike.
 */
#include "platform/win32ui/cross_process.h"

#include <algorithm>
#include <cstring>

#include "platform/win32ui/message_numbers.h"
#include "platform/windows/cross_process_messages.h"
#include "platform/windows/window_directory.h"

namespace kvn::win32ui::detail {

using windows::carriesNumbersOnly;

LRESULT SendToOtherProcess(const windows::WindowId& window, UINT msg, WPARAM wParam,
                           LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      return windows::setWindowCaption(window, text != nullptr ? text : "") ? TRUE : FALSE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      // A size of 0 must be caught here, since wParam - 1 below would wrap to a huge count.
      if (wParam == 0 || buffer == nullptr) {
        return 0;
      }
      // A window without a caption to read counts as having an empty text.
      const std::string text = windows::windowCaption(window).value_or("");
      const size_t count = std::min<size_t>(text.size(), wParam - 1);
      std::memcpy(buffer, text.data(), count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(windows::windowCaption(window).value_or("").size());
    default:
      return carriesNumbersOnly(msg) ? windows::sendMessage(window, msg, wParam, lParam) : 0;
  }
}

BOOL PostToOtherProcess(const windows::WindowId& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!carriesNumbersOnly(msg)) {
    return FALSE;  // a text or a pointer cannot wait in another process's queue
  }
  return windows::postMessage(window, msg, wParam, lParam) ? TRUE : FALSE;
}

}  // namespace kvn::win32ui::detail
