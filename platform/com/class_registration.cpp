#include "platform/com/class_registration.h"

#include "platform/com/activation.h"

namespace kvn::com {

RegistryScript classScript(const ClassDescription& d) {
  RegistryScript script;
  const std::string clsid = d.clsid.toString();
  if (!d.progId.empty()) {
    script.keys.push_back(ScriptKey(d.progId, d.description, {ScriptKey("CLSID", clsid)}));
  }
  if (!d.versionIndependentProgId.empty() && d.versionIndependentProgId != d.progId) {
    ScriptKey key(d.versionIndependentProgId, d.description, {ScriptKey("CLSID", clsid)});
    if (!d.progId.empty())
      key.subKeys.push_back(ScriptKey("CurVer", d.progId));
    script.keys.push_back(std::move(key));
  }
  ScriptKey classKey(clsid, d.description);
  classKey.deletedBeforeWrite();
  if (!d.progId.empty())
    classKey.subKeys.push_back(ScriptKey("ProgID", d.progId));
  if (!d.versionIndependentProgId.empty()) {
    classKey.subKeys.push_back(ScriptKey("VersionIndependentProgID", d.versionIndependentProgId));
  }
  classKey.subKeys.push_back(std::move(ScriptKey("Programmable").deletedBeforeWrite()));
  if (!d.serverCommand.empty()) {
    classKey.subKeys.push_back(ScriptKey("LocalServer32", d.serverCommand));
  }
  if (d.appId)
    classKey.value("AppID", d.appId->toString());
  if (d.typeLibrary)
    classKey.subKeys.push_back(ScriptKey("TypeLib", d.typeLibrary->toString()));
  ScriptKey clsidRoot("CLSID", std::nullopt, {std::move(classKey)});
  script.keys.push_back(std::move(clsidRoot.neverRemoved()));
  return script;
}

RegistryScript typeLibraryScript(const TypeLibraryDescription& d) {
  RegistryScript script;
  const std::string libId = d.libId.toString();
  ScriptKey version(d.version, d.description,
                    {ScriptKey("0", std::nullopt, {ScriptKey("win32", d.file)}),
                     ScriptKey("FLAGS", "0"), ScriptKey("HELPDIR", d.helpFolder)});
  ScriptKey library(libId, std::nullopt, {std::move(version)});
  ScriptKey typeLibRoot("TypeLib", std::nullopt, {std::move(library)});
  script.keys.push_back(std::move(typeLibRoot.neverRemoved()));
  if (!d.interfaces.empty()) {
    ScriptKey interfaceRoot("Interface");
    interfaceRoot.neverRemoved();
    for (const auto& [iid, name] : d.interfaces) {
      ScriptKey key(iid.toString(), name);
      key.deletedBeforeWrite();
      key.subKeys.push_back(std::move(ScriptKey("TypeLib", libId).value("Version", d.version)));
      interfaceRoot.subKeys.push_back(std::move(key));
    }
    script.keys.push_back(std::move(interfaceRoot));
  }
  return script;
}

bool isClassRegistered(const std::string& progId) {
  Guid clsid;
  if (failed(clsidFromProgId(progId, &clsid)))
    return false;
  registry::Key key;
  return registry::openKey(registry::Root::ClassesRoot, "CLSID\\" + clsid.toString(), key,
                           registry::kKeyRead) == 0;
}

}  // namespace kvn::com
