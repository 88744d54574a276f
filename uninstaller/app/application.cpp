#include "uninstaller/app/application.h"

#include "platform/system/files.h"

namespace kvn::uninstaller {
namespace {

// The process-wide values (see the header).
struct ApplicationValues {
  std::string appFolder;
  AppModel* mainModel = nullptr;
};

ApplicationValues& Values() {
  static ApplicationValues values;
  return values;
}

}  // namespace

std::string CutAfterLastSeparator(const std::string& text) {
  std::string kept = text.substr(0, kMaxFolderLength);
  const std::size_t last = kept.find_last_of("/\\");
  if (last != std::string::npos) {
    kept.erase(last + 1);
  }
  return kept;
}

void SetAppFolder(const std::string& text) {
  Values().appFolder = CutAfterLastSeparator(text);
}

const std::string& GetAppFolder() {
  return Values().appFolder;
}

std::string GetModuleFolder() {
  return CutAfterLastSeparator(kvn::system::programFile().string());
}

void SetMainModel(AppModel* model) {
  Values().mainModel = model;
}

AppModel* GetMainModel() {
  return Values().mainModel;
}

}  // namespace kvn::uninstaller
