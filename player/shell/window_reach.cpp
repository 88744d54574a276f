#include "player/shell/window_reach.h"

#include "platform/forms/tray_icon.h"

namespace kvn::player {

void hideOrMinimise(forms::Form& window) {
  if (forms::TrayIcon::available()) {
    window.Hide();
    return;
  }
  // Shown first (showing activates it, which would undo the minimising), then minimised.
  window.Show();
  window.setWindowState(forms::vbMinimized);
}

void showRestored(forms::Form& window) {
  if (window.WindowState() == forms::vbMinimized) {
    window.setWindowState(forms::vbNormal);
  }
  window.Show();
}

}  // namespace kvn::player
