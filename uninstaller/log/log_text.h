#pragma once
// LogText: the setup log that the installer left in the application folder, loaded once and
// only read afterwards. Everything the uninstaller removes and every text it shows comes from
// it.
//
// The file is single-byte text with CR LF line ends, stored either plainly (its first byte is
// "[") or complemented (every byte stored as 255 minus the byte); the first byte alone tells
// which. Loading keeps every line of three or more characters that does not begin with ";",
// each with its CR LF; whatever follows the last CR LF is kept as it stands. Nothing is trimmed.
//
// A section starts at the header "[name]" (found as the first occurrence of those bytes) and
// runs to the next line beginning with "[" or the end. Names and keys compare exactly, with
// case. Lookups search the text afresh each time; logs are small.
//
// The file name is matched without regard to ASCII letter case, so "setup.log", "Setup.log"
// and "SETUP.LOG" find the same file on a file system that keeps case.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvn::uninstaller {

class LogText {
 public:
  // Loads folder/name. Raises FileException{name as passed, 2} when it cannot be opened.
  LogText(const std::string& folder, const std::string& name);

  // The number of lines of the section (0 when it is missing or empty).
  int LineCount(std::string_view section) const;
  // Line `index` (from 0) of the section without its CR LF, unchanged, and true; or the empty
  // text and false when there is no such line.
  bool GetLine(std::string& out, std::string_view section, int index) const;
  // The unescaped value of the first line "key=value" of the section whose key equals `key`
  // exactly; `defaultValue` when there is none.
  void GetValue(std::string& out, std::string_view section, std::string_view key,
                std::string_view defaultValue) const;

  // The kept lines, one after the other.
  const std::string& text() const { return text_; }

 private:
  static constexpr std::size_t npos = std::string::npos;
  void Load(const std::string& folder, const std::string& name);
  std::size_t FindSection(std::string_view name) const;
  std::size_t NextLine(std::size_t position) const;
  // The first line of the section, or npos when the section has none.
  std::size_t FirstLine(std::string_view section) const;

  std::string text_;
};

// In place: every backslash + "r" becomes LF, CR (10 then 13), then every backslash + "t"
// becomes a TAB. There is no escape for the backslash itself.
void Unescape(std::string& text);
// Replaces the first "%1" by `a`.
void SubstituteArg(std::string& text, std::string_view a);
// Replaces the first "%1" by `a`, then the first "%2" by `b`.
void SubstituteArgs(std::string& text, std::string_view a, std::string_view b);

}  // namespace kvn::uninstaller
