#pragma once
// Registry scripts: a class's or a program's registry entries written as data (a tree of keys
// with their default and named string values) and applied by a small registrar.
//
// Registering writes every key and value of the script; a key marked deleteBeforeWrite is first
// removed whole (with anything below it). Unregistering removes the script's keys from the
// leaves up: a key marked neverRemove stays (only what the script names below it goes); any
// other key is removed with its values once nothing the script does not name is left below it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/registry.h"

namespace kvn::com {

struct ScriptKey {
  explicit ScriptKey(std::string keyName, std::optional<std::string> defaultText = std::nullopt,
                     std::vector<ScriptKey> children = {})
      : name(std::move(keyName)),
        defaultValue(std::move(defaultText)),
        subKeys(std::move(children)) {}
  // Builders for the two rules and for named values.
  ScriptKey& value(std::string valueName, std::string text) {
    values.emplace_back(std::move(valueName), std::move(text));
    return *this;
  }
  ScriptKey& deletedBeforeWrite() {
    deleteBeforeWrite = true;
    return *this;
  }
  ScriptKey& neverRemoved() {
    neverRemove = true;
    return *this;
  }

  std::string name;  // one key name, or a backslash path below the parent
  std::optional<std::string> defaultValue;
  std::vector<ScriptKey> subKeys;
  std::vector<std::pair<std::string, std::string>> values;  // named string values
  bool deleteBeforeWrite = false;
  bool neverRemove = false;
};

struct RegistryScript {
  registry::Root root = registry::Root::ClassesRoot;
  std::vector<ScriptKey> keys;
};

// The first failure's code, 0 when every step succeeded. Unregistering a key that is already
// absent is no failure.
registry::Result registerScript(const RegistryScript& script);
registry::Result unregisterScript(const RegistryScript& script);

}  // namespace kvn::com
