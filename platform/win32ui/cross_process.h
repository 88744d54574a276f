#pragma once
// Inside the window layer: window messages between processes. A message's parameters may be
// pointers into the sender's memory (a text, a record) or handles that only the sender's table
// knows (an icon, a creation parameter); in another process they name nothing, or something else.
// So between processes:
//   - WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH are carried as the window's caption: the text
//     is copied in and out by the window directory, bounded by the caller's buffer size and the
//     directory's caption limit;
//   - WM_CLOSE (the close box) and WM_KEYUP (the player's hand-over key) carry numbers only and
//     pass as they are;
//   - every other message is refused: a send answers 0, a post fails, and a window never sees it
//     from another process, whatever the other process sends (the rule of
//     platform/windows/cross_process_messages.h, which the forms follow too).
#include "platform/win32ui/types.h"
#include "platform/windows/window_id.h"

namespace kvn::win32ui::detail {

// SendMessage and PostMessage to another process's window.
LRESULT SendToOtherProcess(const windows::WindowId& window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostToOtherProcess(const windows::WindowId& window, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kvn::win32ui::detail
