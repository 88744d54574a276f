#include "platform/windows/window_directory.h"
#include "player/shell/main_app.h"

namespace kvn::player {

void handOverToRunningPlayer() {
  const windows::WindowId running = windows::findWindow(kPlayerWindowClass, "");
  if (running) {
    // lParam carries no meaning for the quit key.
    windows::sendMessage(running, kWmKeyUp, kQuitKey, 0);
  }
}

}  // namespace kvn::player
