#include "writer/server/shell_registration.h"

#include "platform/registry/registry.h"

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

}  // namespace

void RegisterExt(const std::string& ext, const std::string& command) {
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

void RestoreExt(const std::string& ext) {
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

void RegisterStartup(const std::string& command) {
  Key key;
  if (registry::openKey(Root::CurrentUser, kRunKey, key, registry::kKeySetValue) != 0)
    return;
  key.setString(kRunValue, command);
}

void RestoreStartup() {
  Key key;
  if (registry::openKey(Root::CurrentUser, kRunKey, key, registry::kKeySetValue) != 0)
    return;
  key.setString(kRunValue, "");
}

}  // namespace kvn::writer
