#include "writer/server/shell_registration.h"

#include "platform/registry/registry.h"

namespace kvn::writer {

namespace {

using registry::Key;
using registry::Root;

// Values are read into a buffer of 1000 bytes.
constexpr uint32_t kValueBuffer = 1000;

bool readString(const Key& key, const char* name, std::string& text) {
  char buffer[kValueBuffer];
  uint32_t size = sizeof buffer;
  registry::ValueKind kind = registry::ValueKind::None;
  if (key.queryValue(name, &kind, buffer, &size) != 0)
    return false;
  if (kind != registry::ValueKind::String && kind != registry::ValueKind::ExpandString) {
    return false;
  }
  text.assign(buffer, size);
  if (const auto nul = text.find('\0'); nul != std::string::npos)
    text.resize(nul);
  return true;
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
