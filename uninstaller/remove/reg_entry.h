#pragma once
// RegEntry: deletes the registry keys ("REGENTRY" lines: root,key path) and values
// ("REGVALUES" lines: root,key path,value name) that the setup log lists. Roots are "HKCR",
// "HKCU", "HKLM" and "HKU", exactly; any other root text deletes nothing.
//
// Keys too close to a root are refused: a key directly under a root is deleted only under
// HKCR (file types and classes), and no key whose last name is "SOFTWARE" (in any letter case)
// is deleted at any depth, nor a value directly inside such a key. A key is deleted only when
// it has no subkeys of its own. A key path with a part longer than 259 characters is refused
// too, and so is one with an empty name inside it. Trailing backslashes are dropped before
// the checks ("Environment\" is the key "Environment", directly under its root).
//
// Both operations answer false when they refuse the line (the caller lists it as left over);
// a deletion that fails (the key or value is not there, the key has subkeys) is silent.
#include <optional>
#include <string>

#include "platform/registry/registry.h"
#include "uninstaller/remove/comma_fields.h"

namespace kvn::uninstaller {

class RegEntry {
 public:
  bool DeleteKey(const std::string& line);
  bool DeleteValue(const std::string& line);

 private:
  // The root of a line that may be touched, with its key path made plain; nullopt when
  // refused.
  std::optional<kvn::registry::Root> Accept(const std::string& rootText,
                                            std::string& keyPath) const;
  CommaFields fields_;
};

// Splits at the last backslash: the text before it and after it; without one the parent is
// empty and the last part is the whole path.
void SplitKeyPath(const std::string& path, std::string& parent, std::string& last);

}  // namespace kvn::uninstaller
