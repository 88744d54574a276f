#include "writer/server/server_registration.h"

#include <filesystem>

#include "interfaces/smjs.h"
#include "platform/com/class_registration.h"
#include "platform/system/command_line.h"

namespace kvn::writer {

namespace smjs = kvn::interfaces::smjs;
using com::RegistryScript;
using com::ScriptKey;

std::string serverCommand(const std::string& programPath) {
  return system::joinCommandLine({programPath});
}

RegistryScript applicationScript() {
  const std::string appId(smjs::kAppId);
  ScriptKey appIdRoot("AppID", std::nullopt,
                      {ScriptKey(appId, "Strandmill"),
                       std::move(ScriptKey("Strandmill.EXE").value("AppID", appId))});
  RegistryScript script;
  script.keys.push_back(std::move(appIdRoot.neverRemoved()));
  return script;
}

RegistryScript classEntriesScript(const std::string& programPath) {
  const std::string clsid(smjs::kClsid);
  const std::string description(smjs::kClassDescription);
  const std::string progId(smjs::kVersionedProgId);
  const std::string plainProgId(smjs::kProgId);

  ScriptKey classKey(
      clsid, description,
      {ScriptKey("ProgID", progId), ScriptKey("VersionIndependentProgID", plainProgId),
       std::move(ScriptKey("Programmable").deletedBeforeWrite()),
       ScriptKey("LocalServer32", serverCommand(programPath)),
       ScriptKey("TypeLib", std::string(smjs::kLibId))});
  classKey.value("AppID", std::string(smjs::kAppId)).deletedBeforeWrite();
  ScriptKey clsidRoot("CLSID", std::nullopt, {std::move(classKey)});

  RegistryScript script;
  script.keys.push_back(ScriptKey(progId, description, {ScriptKey("CLSID", clsid)}));
  script.keys.push_back(ScriptKey(plainProgId, description,
                                  {ScriptKey("CLSID", clsid), ScriptKey("CurVer", progId)}));
  script.keys.push_back(std::move(clsidRoot.neverRemoved()));
  return script;
}

RegistryScript typeLibraryEntries(const std::string& programPath) {
  com::TypeLibraryDescription library;
  library.libId = com::Guid::fromText(smjs::kLibId);
  library.version = std::string(smjs::kTypeLibVersion);
  library.description = std::string(smjs::kTypeLibDescription);
  library.file = programPath;
  library.helpFolder = std::filesystem::path(programPath).parent_path().string();
  library.interfaces.emplace_back(com::Guid::fromText(smjs::kIid), "ISMJS");
  return com::typeLibraryScript(library);
}

registry::Result registerServer(const std::string& programPath) {
  if (const auto r = com::registerScript(applicationScript()); r != 0)
    return r;
  if (const auto r = com::registerScript(classEntriesScript(programPath)); r != 0)
    return r;
  return com::registerScript(typeLibraryEntries(programPath));
}

registry::Result unregisterServer(const std::string& programPath) {
  removePlayerRegistration();
  com::unregisterScript(applicationScript());
  const auto classResult = com::unregisterScript(classEntriesScript(programPath));
  const auto libraryResult = com::unregisterScript(typeLibraryEntries(programPath));
  return classResult != 0 ? classResult : libraryResult;
}

namespace {

std::string defaultValueOf(const std::string& path) {
  registry::Key key;
  std::string text;
  if (registry::openKey(registry::Root::ClassesRoot, path, key, registry::kKeyRead) != 0)
    return {};
  if (key.getString("", text) != 0)
    return {};
  return text;
}

}  // namespace

void removePlayerRegistration() {
  static const char* const kPlayerProgIds[] = {"KVN.MainApp", "KVN.CWizard"};
  std::string classKeys[2];
  std::string libraryKeys[2];
  for (int i = 0; i < 2; ++i) {
    classKeys[i] = "CLSID\\" + defaultValueOf(std::string(kPlayerProgIds[i]) + "\\CLSID");
    libraryKeys[i] = "TypeLib\\" + defaultValueOf(classKeys[i] + "\\TypeLib");
  }
  for (const auto& key : libraryKeys) {
    if (key.size() == 46)
      registry::deleteTree(registry::Root::ClassesRoot, key);
  }
  for (const auto& key : classKeys) {
    if (key.size() == 44)
      registry::deleteTree(registry::Root::ClassesRoot, key);
  }
  for (const char* progId : kPlayerProgIds) {
    registry::deleteTree(registry::Root::ClassesRoot, progId);
  }
}

}  // namespace kvn::writer
