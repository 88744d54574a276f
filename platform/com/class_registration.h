#pragma once
// The registry entries of a class served by a program, and of a type library, under
// HKEY_CLASSES_ROOT:
//   <ProgID> (default: description) \CLSID = {clsid}; the version-independent ProgID the same
//     with \CurVer = <ProgID>;
//   CLSID\{clsid} (default: description) with ProgID, VersionIndependentProgID, LocalServer32
//     (the server's command line), TypeLib = {libid}, an empty Programmable key, and the string
//     value AppID when given;
//   TypeLib\{libid}\<version> (default: description) with 0\win32 = the library's file, FLAGS
//     "0" and HELPDIR; and Interface\{iid} (default: name) with TypeLib = {libid} (value
//     Version) for each interface it describes.
// Programs that register themselves at start (the player's own classes) use these; the writer
// keeps its scripts as data of its own.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/registry_script.h"

namespace kvn::com {

struct ClassDescription {
  Guid clsid;
  std::string description;
  std::string progId;                    // versioned or plain; may be empty
  std::string versionIndependentProgId;  // may be empty
  std::string serverCommand;             // LocalServer32
  std::optional<Guid> typeLibrary;
  std::optional<Guid> appId;
};

RegistryScript classScript(const ClassDescription& description);

struct TypeLibraryDescription {
  Guid libId;
  std::string version = "1.0";
  std::string description;
  std::string file;        // the file holding the library (the program)
  std::string helpFolder;  // usually the program folder
  std::vector<std::pair<Guid, std::string>> interfaces;  // IID and name
};

RegistryScript typeLibraryScript(const TypeLibraryDescription& description);

// Whether the ProgID names a class with a CLSID entry of its own.
bool isClassRegistered(const std::string& progId);

}  // namespace kvn::com
