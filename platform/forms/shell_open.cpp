#include "platform/forms/shell_open.h"

#include <filesystem>

#include <QDesktopServices>
#include <QUrl>

namespace kvn::forms {

bool openWithDefaultProgram(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) {
    return false;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace kvn::forms
