#include "player/shell/player_classes.h"

#include <string>

#include "interfaces/cwizard.h"
#include "platform/com/class_registration.h"
#include "platform/com/registry_script.h"

namespace kvn::player {

bool registerPlayerClassesIfMissing(const std::filesystem::path& programFile) {
  namespace cw = interfaces::cwizard;
  if (com::isClassRegistered(std::string(cw::kProgId))) {
    return true;
  }
  const com::Guid libId = com::Guid::fromText(cw::kLibId);
  com::ClassDescription wizard;
  wizard.clsid = com::Guid::fromText(cw::kClsid);
  wizard.description = std::string(cw::kClassName);
  wizard.progId = std::string(cw::kProgId);
  wizard.serverCommand = programFile.string();
  wizard.typeLibrary = libId;
  com::ClassDescription mainApp;
  mainApp.clsid = com::Guid::fromText(cw::kMainAppClsid);
  mainApp.description = std::string(cw::kMainAppClassName);
  mainApp.progId = std::string(cw::kMainAppProgId);
  mainApp.serverCommand = programFile.string();
  mainApp.typeLibrary = libId;
  com::TypeLibraryDescription library;
  library.libId = libId;
  library.version = std::string(cw::kTypeLibVersion);
  library.description = std::string(cw::kTypeLibName);
  library.file = programFile.string();
  library.helpFolder = programFile.parent_path().string();
  library.interfaces = {{com::Guid::fromText(cw::kIid), "_CWizard"},
                        {com::Guid::fromText(cw::kMainAppIid), "_MainApp"}};
  return com::registerScript(com::classScript(wizard)) == 0 &&
         com::registerScript(com::classScript(mainApp)) == 0 &&
         com::registerScript(com::typeLibraryScript(library)) == 0;
}

}  // namespace kvn::player
