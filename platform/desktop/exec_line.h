#pragma once
// The Exec key of a desktop entry: the program and its arguments, separated by blanks. An
// argument that holds a reserved character (blank, tab, line feed, quotes, backslash, and
// > < ~ | & ; $ * ? # ( ) `) or is empty is put in double quotes, inside which ", `, $ and
// backslash get a backslash before them; a literal "%" is written "%%". A field code (%f, the
// file to open) stands unquoted. The whole is then a string value (key_file.h's escapeValue).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::desktop {

struct ExecArgument {
  std::string text;        // for a field code: its letter after "%", such as "f"
  bool fieldCode = false;  // a code the desktop replaces (%f, %F, %u, %U)
  bool operator==(const ExecArgument&) const = default;
};

// The Exec value; nullopt when there is none to give: no program, a program whose name holds
// "=" (which the key cannot carry), a field code other than f, F, u and U, or a line feed or
// NUL in an argument.
std::optional<std::string> execValue(const std::vector<ExecArgument>& arguments);

// Reads an Exec value back as the desktop does; nullopt when it is malformed (an unclosed
// quote, a reserved character outside quotes, an unknown "%" code).
std::optional<std::vector<ExecArgument>> splitExecValue(std::string_view value);

}  // namespace kvn::desktop
