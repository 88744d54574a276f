/*
 * Splits a command line into arguments and builds one from arguments. Splitting scans once from
 * left to right, first the program name and then the other arguments, where backslashes and quotes
 * interact. Joining sends each argument after the program through quoteArgument, which doubles
 * backslashes just where the splitter would halve them.
 */
#include "platform/system/command_line.h"

namespace kvn::system {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t p = 0;
  const std::size_t end = line.size();

  // The program: quotes toggle, backslashes are plain characters.
  {
    std::string program;
    bool inQuote = false;
    while (p < end && (inQuote || !isBlank(line[p]))) {
      if (line[p] == '"') {
        inQuote = !inQuote;
      } else {
        program.push_back(line[p]);
      }
      ++p;
    }
    // Added even when empty, so an empty line still gives one argument.
    arguments.push_back(std::move(program));
  }

  for (;;) {
    while (p < end && isBlank(line[p])) {
      ++p;
    }
    if (p >= end) {
      break;
    }
    std::string argument;
    bool inQuote = false;
    for (;;) {
      bool copyCharacter = true;
      std::size_t slashes = 0;
      // The run is counted before anything is copied, because its meaning depends on whether a
      // quote follows.
      while (p < end && line[p] == '\\') {
        ++p;
        ++slashes;
      }
      if (p < end && line[p] == '"') {
        if (slashes % 2 == 0) {
          if (inQuote && p + 1 < end && line[p + 1] == '"') {
            ++p;  // "" inside quotes: one literal quote, the quoted part goes on
          } else {
            copyCharacter = false;
            inQuote = !inQuote;
          }
        }
        // With three backslashes before a quote, one is kept and the quote is copied as text; with
        // two, one is kept and the quote toggles.
        slashes /= 2;
      }
      argument.append(slashes, '\\');
      if (p >= end || (!inQuote && isBlank(line[p]))) {
        break;
      }
      if (copyCharacter) {
        argument.push_back(line[p]);
      }
      ++p;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::string quoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes three: two that split back to one, and one that makes
      // the quote literal.
      quoted.append(2 * slashes + 1, '\\');
    } else {
      quoted.append(slashes, '\\');
    }
    slashes = 0;
    quoted.push_back(c);
  }
  // Doubled so that the closing quote still ends the argument instead of being read as literal.
  quoted.append(2 * slashes, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string joinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i == 0) {
      const std::string& program = arguments[0];
      if (program.empty() || program.find_first_of(" \t") != std::string::npos) {
        line += "\"" + program + "\"";
      } else {
        line += program;
      }
    } else {
      line += ' ';
      line += quoteArgument(arguments[i]);
    }
  }
  return line;
}

}  // namespace kvn::system
