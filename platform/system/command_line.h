#pragma once
// Windows-style command lines: one text that the started program splits into its arguments.
// The splitting follows the C run-time rules of the original platform:
//   - blanks and tabs outside double quotes separate arguments; runs of them count as one;
//   - a double quote starts or ends a quoted part (the quote itself is dropped); an unclosed
//     quote runs to the end of the line;
//   - 2n backslashes before a double quote give n backslashes, and the quote then toggles;
//   - 2n+1 backslashes before a double quote give n backslashes and a literal quote;
//   - backslashes anywhere else are literal;
//   - inside a quoted part, two double quotes in a row give one literal quote and the quoted
//     part goes on (the newer run-time rule).
// The first argument (the program) follows the run-time's own, simpler rule: it runs to the
// first blank or tab outside double quotes, the quotes are dropped and every backslash is
// literal (so a quoted folder may end in a backslash).
#include <string>
#include <string_view>
#include <vector>

namespace kvn::system {

std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The inverse for arguments after the program: quotes one argument so that splitCommandLine
// gives it back unchanged (no quotes when it holds no blank, tab or double quote and is not
// empty).
std::string quoteArgument(std::string_view argument);
// Joins arguments into one command line with single blanks: the program in double quotes when
// it holds a blank or tab (a program name cannot hold a double quote), the rest with
// quoteArgument.
std::string joinCommandLine(const std::vector<std::string>& arguments);

}  // namespace kvn::system
