#include "platform/desktop/exec_line.h"

#include "platform/desktop/key_file.h"

namespace kvn::desktop {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";
constexpr std::string_view kFieldCodes = "fFuU";

std::string quoted(std::string_view text) {
  const bool quote = text.empty() || text.find_first_of(kReserved) != std::string_view::npos;
  std::string out = quote ? "\"" : "";
  for (char c : text) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && kEscapedInQuotes.find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  if (quote) {
    out += '"';
  }
  return out;
}

// Undoes the string value's escapes.
std::string unescaped(std::string_view value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        text += value[i];  // "\\" and the list escape "\;"
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> execValue(const std::vector<ExecArgument>& arguments) {
  if (arguments.empty() || arguments[0].fieldCode || arguments[0].text.empty() ||
      arguments[0].text.find('=') != std::string::npos) {
    return std::nullopt;
  }
  std::string line;
  for (const ExecArgument& argument : arguments) {
    if (argument.text.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) {
      return std::nullopt;
    }
    if (!line.empty()) {
      line += ' ';
    }
    if (argument.fieldCode) {
      if (argument.text.size() != 1 || kFieldCodes.find(argument.text[0]) == std::string::npos) {
        return std::nullopt;
      }
      line += "%" + argument.text;
    } else {
      line += quoted(argument.text);
    }
  }
  return escapeValue(line);
}

std::optional<std::vector<ExecArgument>> splitExecValue(std::string_view value) {
  const std::string line = unescaped(value);
  std::vector<ExecArgument> arguments;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    ExecArgument argument;
    const bool quote = line[i] == '"';
    if (quote) {
      ++i;
    }
    bool closed = !quote;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (quote && c == '"') {
        closed = true;
        ++i;
        break;
      }
      if (!quote && (c == ' ' || c == '\t')) {
        break;
      }
      if (quote && c == '\\' && i + 1 < line.size() &&
          kEscapedInQuotes.find(line[i + 1]) != std::string_view::npos) {
        argument.text += line[++i];
        continue;
      }
      if (!quote && kReserved.find(c) != std::string_view::npos) {
        return std::nullopt;
      }
      if (c == '%') {
        if (i + 1 == line.size()) {
          return std::nullopt;
        }
        const char code = line[++i];
        if (code == '%') {
          argument.text += '%';
        } else if (!quote && argument.text.empty() && kFieldCodes.find(code) != std::string::npos &&
                   (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) {
          argument = {std::string(1, code), true};
        } else {
          return std::nullopt;
        }
        continue;
      }
      argument.text += c;
    }
    if (!closed || (quote && i < line.size() && line[i] != ' ' && line[i] != '\t')) {
      return std::nullopt;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace kvn::desktop
