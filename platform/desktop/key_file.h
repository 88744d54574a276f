#pragma once
// KeyFile: the text format of desktop entries and of mimeapps.list ("[Group]" headers,
// "Key=Value" entries, "#" comments), read and edited without disturbing what is not changed:
// other groups, other keys, comments, blank lines and their order stay as they were written.
// Blanks around a key and around "=" are ignored when reading. A group that appears more than
// once (a damaged file) counts with all its sections, in file order; a key names its first
// entry in the group.
//
// Values are kept as they stand in the file, escapes included; escapeValue makes a value of a
// text, and the list helpers split and join ";"-separated values.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::desktop {

class KeyFile {
 public:
  KeyFile() = default;
  explicit KeyFile(std::string_view text);

  bool hasGroup(std::string_view group) const;
  std::optional<std::string> value(std::string_view group, std::string_view key) const;
  // Replaces the key's first entry (and drops any later one in the group); a new key goes at the
  // end of the group's first section, a new group at the end of the file.
  void setValue(std::string_view group, std::string_view key, std::string_view value);
  // Removes every entry of the key in the group.
  void removeKey(std::string_view group, std::string_view key);

  // The lines, each ending with a line feed.
  std::string text() const;

 private:
  std::vector<std::string> lines_;
};

// A text as a string value: backslash, line feed, tab and carriage return escaped, and a
// leading blank as "\s" so that reading keeps it.
std::string escapeValue(std::string_view text);
// The items of a list value ("a;b;" gives a and b); "\;" is a ";" inside an item; empty items
// are dropped.
std::vector<std::string> splitList(std::string_view value);
// The list value of items, each followed by ";" (a ";" inside an item escaped).
std::string joinList(const std::vector<std::string>& items);

}  // namespace kvn::desktop
