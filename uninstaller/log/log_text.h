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
// A section starts at the header "[name]" (found as the first occurrence of those bytes
// anywhere in the text) and runs to the next line beginning with "[" or the end. Names and
// keys compare exactly, with case. The reader keeps where its lines start and, once a section
// has been looked up, where it lies, so a pass over a section costs its length, not the
// log's length for every line. A loaded log may be read by several threads at once.
//
// The file name is matched without regard to ASCII letter case, so "setup.log", "Setup.log"
// and "SETUP.LOG" find the same file on a file system that keeps case.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

  // Whether any kept line is a section header: "[", a name and "]" (anything may follow). A log
  // without one (an empty file, random bytes, a plain log stored with something before its first
  // "[") cannot be read as a setup log.
  bool HasSectionHeader() const;

  // The kept lines, one after the other.
  const std::string& text() const { return text_; }

 private:
  static constexpr std::size_t npos = std::string::npos;
  // Where a section's lines are: indexes into lines_.
  struct Section {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  void Load(const std::string& folder, const std::string& name);
  Section FindSection(std::string_view name) const;
  std::string_view Line(std::size_t index) const;

  std::string text_;
  std::vector<std::size_t> lines_;  // where each line starts
  mutable std::mutex sectionsMutex_;
  mutable std::map<std::string, Section, std::less<>> sections_;
};

// In place: every backslash + "r" becomes LF, CR (10 then 13), then every backslash + "t"
// becomes a TAB. There is no escape for the backslash itself.
void Unescape(std::string& text);
// Replaces the first "%1" by `a`.
void SubstituteArg(std::string& text, std::string_view a);
// Replaces the first "%1" by `a`, then the first "%2" by `b`.
void SubstituteArgs(std::string& text, std::string_view a, std::string_view b);

}  // namespace kvn::uninstaller
