#include "writer/server/shell_registration.h"

#include "platform/registry/registry.h"
#include "writer/server/desktop_association.h"

namespace kvn::writer {

namespace {

using registry::Key;
using registry::Root;

// Reads a string value whole. (A fixed 1000-byte buffer would cut a longer command, and the
// cut text would then be kept in OLD in place of the command it replaced.)
bool readString(const Key& key, const char* name, std::string& text) {
  return key.getString(name, text) == 0;
}

// The file type's name: the default value of the extension's key.
bool typeName(const std::string& ext, std::string& name) {
  if (ext.empty())
    return false;
  Key key;
  if (registry::openKey(Root::ClassesRoot, ext, key,
                        registry::kKeyQueryValue | registry::kKeySetValue) != 0) {
    return false;
  }
  return readString(key, "", name) && !name.empty();
}

bool openCommand(const std::string& type, const char* verb, Key& key) {
  return registry::openKey(Root::ClassesRoot, type + "\\shell\\" + verb + "\\command", key,
                           registry::kKeyQueryValue | registry::kKeySetValue) == 0;
}

// The registry's file-type commands.
void registerStoreCommands(const std::string& ext, const std::string& command) {
  for (const char* verb : {"open", "play"}) {
    std::string type;
    if (!typeName(ext, type))
      continue;
    Key key;
    if (!openCommand(type, verb, key))
      continue;
    std::string current;
    readString(key, "", current);  // a command key without a default counts as empty
    if (current != command) {
      key.setString("OLD", current);
      key.setString("", command);
    }
  }
}

void restoreStoreCommands(const std::string& ext) {
  for (const char* verb : {"open", "play"}) {
    std::string type;
    if (!typeName(ext, type))
      continue;
    Key key;
    if (!openCommand(type, verb, key))
      continue;
    std::string old;
    if (readString(key, "OLD", old))
      key.setString("", old);
  }
}

void setRunValue(const std::string& command) {
  Key key;
  if (registry::openKey(Root::CurrentUser, kRunKey, key, registry::kKeySetValue) != 0)
    return;
  key.setString(kRunValue, command);
}

}  // namespace

bool RegisterExt(const std::string& ext, const std::string& command) {
  registerStoreCommands(ext, command);
  return associatePlayer(ext, command);
}

bool RestoreExt(const std::string& ext) {
  restoreStoreCommands(ext);
  return dissociatePlayer(ext);
}

bool RegisterStartup(const std::string& command) {
  setRunValue(command);
  return startAtLogin(command);
}

bool RestoreStartup() {
  setRunValue("");
  return stopStartingAtLogin();
}

}  // namespace kvn::writer
