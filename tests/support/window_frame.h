#pragma once
// What the window manager of a desktop session made of a top-level window: whether it has
// framed and shown it, which window has the focus, and the buttons its frame draws in the
// title bar. Read from the X server itself (the window manager's frame is a tree of X windows
// of its own, each button one of them), so a test asserts what the user sees, not what the
// program asked for. Every wait polls the server with a bound and keeps the application's
// events flowing, so a slow machine only makes it slower.
#include <optional>
#include <string>

namespace kvn::test {

// The buttons drawn in a frame's title bar, on either side of the title text (the window's
// icon, where drawn, counts among the buttons before the title).
struct TitleButtons {
  int beforeTitle = 0;
  int afterTitle = 0;
};

// Waits until the window manager of `display` shows `window` (an X top-level window of a
// client): it is reparented into a frame and its WM_STATE is NormalState. False when that does
// not happen within `timeoutMs`.
bool waitUntilFramed(const std::string& display, unsigned long window, int timeoutMs = 20000);

// The buttons drawn in the title bar of the frame of `window`; none when the window is not
// framed or its frame has no title bar.
std::optional<TitleButtons> titleButtons(const std::string& display, unsigned long window);

// Waits until `window` is the window manager's active window (_NET_ACTIVE_WINDOW of the root
// window); false when it is not within `timeoutMs`.
bool waitUntilActive(const std::string& display, unsigned long window, int timeoutMs = 20000);

// Whether a press at the screen point `x`,`y` would reach the client that made `window`: the
// deepest shown window there is one of that client's (the X server gives each client's windows
// ids from a base of its own).
bool pointReaches(const std::string& display, int x, int y, unsigned long window);

}  // namespace kvn::test
