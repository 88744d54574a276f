#pragma once
// The writer's own registration under HKEY_CLASSES_ROOT, kept as data: script 100 (the
// application entry below AppID, whose AppID key is never removed), script 101 (the two ProgIDs
// and the class key, rewritten whole at each registration; the CLSID key is never removed), and
// the type library STRANDMILLLib with the ISMJS interface.
//
// registerServer: script 100, then script 101 and the type library. unregisterServer: first the
// player's registration (below), then script 100, then script 101 and the type library. Both
// return 0 on success, else the first registry error.
//
// removePlayerRegistration: for KVN.MainApp and KVN.CWizard, form "CLSID\" + the default of
// <ProgID>\CLSID and "TypeLib\" + the default of that class key's TypeLib; delete each TypeLib
// key whose name is exactly 46 characters, then each class key of exactly 44 ("TypeLib\" or
// "CLSID\" and a 38-character braced GUID), then both ProgID keys. Keys of other lengths (a
// missing or malformed value) are left alone; nothing is reported.
#include <string>

#include "platform/com/registry_script.h"

namespace kvn::writer {

// The command line stored as LocalServer32 for this program file (quoted when it holds blanks).
std::string serverCommand(const std::string& programPath);

com::RegistryScript applicationScript();                                 // script 100
com::RegistryScript classEntriesScript(const std::string& programPath);  // script 101
com::RegistryScript typeLibraryEntries(const std::string& programPath);

registry::Result registerServer(const std::string& programPath);
registry::Result unregisterServer(const std::string& programPath);
void removePlayerRegistration();

}  // namespace kvn::writer
