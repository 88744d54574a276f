#include "platform/automation/capture.h"

namespace kvn::ui_automation {

QImage windowPicture(QWidget& window) {
  window.ensurePolished();
  return window.grab().toImage();
}

bool saveWindowPng(QWidget& window, const std::string& path) {
  return windowPicture(window).save(QString::fromStdString(path), "PNG");
}

}  // namespace kvn::ui_automation
