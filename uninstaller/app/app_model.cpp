#include "uninstaller/app/app_model.h"

#include "uninstaller/app/message_box.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {

void Model::Open(const std::string& newPath) {
  if (busy) {
    throw ModelException(1);
  }
  OnClose();
  busy = true;
  OnOpen(newPath);
  busy = false;
  path = newPath;
  untitled = false;
}

void AppModel::OnOpen(const std::string& folder) {
  try {
    log = std::make_unique<LogText>(folder, "setup.log");
  } catch (const FileException&) {
    ShowMessageBox("Can't open log file", "Error");
    throw;
  }
  log->GetValue(title, "COMMON", "Application_Name", "");
}

void AppModel::OnClose() {
  log.reset();
}

}  // namespace kvn::uninstaller
