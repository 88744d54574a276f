/*
 * Applies a tree of keys to the registry or takes it away again, with one recursive function for
 * each direction. Writing goes from parent to child and stops at the first failure, leaving in
 * place what was written so far. Removing goes from child to parent, carries on past failures and
 * reports the first one.
 */
#include "platform/com/registry_script.h"

namespace kvn::com {

namespace {

using registry::Key;
using registry::Result;

Result writeKey(const Key& parent, const ScriptKey& script) {
  if (script.deleteBeforeWrite) {
    const Result r = parent.deleteTree(script.name);
    // Finding nothing to delete is the normal case on a first registration.
    if (r != 0 && r != system::kErrorFileNotFound)
      return r;
  }
  Key key;
  Result r = parent.create(script.name, key);
  if (r != 0)
    return r;
  if (script.defaultValue) {
    r = key.setString("", *script.defaultValue);
    if (r != 0)
      return r;
  }
  for (const auto& [name, value] : script.values) {
    r = key.setString(name, value);
    if (r != 0)
      return r;
  }
  for (const auto& sub : script.subKeys) {
    r = writeKey(key, sub);
    if (r != 0)
      return r;
  }
  return 0;
}

Result removeKey(const Key& parent, const ScriptKey& script) {
  Key key;
  Result r = parent.open(script.name, key);
  // A missing key has no subtree either, so there is nothing further to remove.
  if (r == system::kErrorFileNotFound)
    return 0;
  if (r != 0)
    return r;
  Result first = 0;
  for (const auto& sub : script.subKeys) {
    r = removeKey(key, sub);
    if (first == 0)
      first = r;
  }
  if (script.neverRemove) {
    // The key itself stays, so its named values do not vanish with it and are deleted one by one.
    for (const auto& [name, value] : script.values)
      key.deleteValue(name);
    return first;
  }
  key.close();
  r = parent.deleteSubKey(script.name);
  // A key that still holds keys of others stays.
  if (r != 0 && r != system::kErrorFileNotFound && r != system::kErrorAccessDenied && first == 0) {
    first = r;
  }
  return first;
}

}  // namespace

Result registerScript(const RegistryScript& script) {
  const Key root(script.root);
  for (const auto& key : script.keys) {
    const Result r = writeKey(root, key);
    if (r != 0)
      return r;
  }
  return 0;
}

Result unregisterScript(const RegistryScript& script) {
  const Key root(script.root);
  Result first = 0;
  for (const auto& key : script.keys) {
    const Result r = removeKey(root, key);
    if (first == 0)
      first = r;
  }
  return first;
}

}  // namespace kvn::com
