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
  constexpr const char* kName = "setup.log";
  try {
    log = std::make_unique<LogText>(folder, kName);
  } catch (const FileException&) {
    ShowMessageBox("Can't open log file", "Error");
    throw;
  }
  // A log that cannot be used is not kept, so nothing can be removed by it.
  const auto refuse = [this](const char* text, std::int32_t code) {
    log.reset();
    lock_.Close();
    ShowMessageBox(text, "Error");
    throw FileException(kName, code);
  };
  if (!log->HasSectionHeader()) {
    refuse(kUnreadableLogText, 13);
  }
  if (!lock_.OpenIgnoringNameCase(folder, kName, 0)) {
    refuse("Can't open log file", 2);
  }
  if (!lock_.TryLock()) {
    refuse(kLogInUseText, 32);
  }
  log->GetValue(title, "COMMON", "Application_Name", "");
}

void AppModel::OnClose() {
  log.reset();
  lock_.Close();
}

}  // namespace kvn::uninstaller
