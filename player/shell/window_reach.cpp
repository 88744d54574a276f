#include "player/shell/window_reach.h"

#include "platform/forms/tray_icon.h"

namespace kvn::player {

void hideOrMinimise(forms::Form& window) {
  if (forms::TrayIcon::available()) {
    window.Hide();
    return;
  }
  window.setWindowState(forms::vbMinimized);
  window.Show();
}

void showRestored(forms::Form& window) {
  if (window.WindowState() == forms::vbMinimized) {
    window.setWindowState(forms::vbNormal);
  }
  window.Show();
}

}  // namespace kvn::player
