#pragma once
// The registry entries of the player's own classes: KVN.CWizard and KVN.MainApp with the KVN
// type library (_CWizard and _MainApp). The player writes them at start when they are missing
// (isClassRegistered("KVN.CWizard")), then serves CWizard itself with an in-process
// ClassObjectRegistration; the writer's "UnregServer" removes them again.
//
//   if (!com::isClassRegistered("KVN.CWizard"))
//     com::registerScript(interfaces::playerRegistration(programPath));
#include <filesystem>
#include <string>

#include "interfaces/cwizard.h"
#include "platform/com/class_registration.h"

namespace kvn::interfaces {

inline com::RegistryScript playerRegistration(const std::string& programPath) {
  using com::Guid;
  const Guid libId = Guid::fromText(cwizard::kLibId);
  com::RegistryScript script;
  auto append = [&script](const com::RegistryScript& part) {
    script.keys.insert(script.keys.end(), part.keys.begin(), part.keys.end());
  };
  const std::string server =
      programPath.find(' ') == std::string::npos ? programPath : "\"" + programPath + "\"";
  append(com::classScript({Guid::fromText(cwizard::kClsid), std::string(cwizard::kProgId),
                           std::string(cwizard::kProgId), "", server, libId, std::nullopt}));
  append(com::classScript({Guid::fromText(cwizard::kMainAppClsid),
                           std::string(cwizard::kMainAppProgId),
                           std::string(cwizard::kMainAppProgId), "", server, libId, std::nullopt}));
  com::TypeLibraryDescription library;
  library.libId = libId;
  library.version = std::string(cwizard::kTypeLibVersion);
  library.description = std::string(cwizard::kTypeLibName);
  library.file = programPath;
  library.helpFolder = std::filesystem::path(programPath).parent_path().string();
  library.interfaces = {{Guid::fromText(cwizard::kIid), "_CWizard"},
                        {Guid::fromText(cwizard::kMainAppIid), "_MainApp"}};
  append(com::typeLibraryScript(library));
  return script;
}

}  // namespace kvn::interfaces
