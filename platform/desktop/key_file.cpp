#include "platform/desktop/key_file.h"

namespace kvn::desktop {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The group a header line opens, or nullopt for any other line.
std::optional<std::string_view> headerOf(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
    return std::nullopt;
  }
  return text.substr(1, text.size() - 2);
}

// The key of an entry line, or nullopt for comments, headers and other lines.
std::optional<std::string_view> keyOf(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.empty() || text.front() == '#' || text.front() == '[') {
    return std::nullopt;
  }
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) {
    return std::nullopt;
  }
  return trimmed(text.substr(0, equals));
}

std::string_view valueOf(std::string_view line) {
  std::string_view value = line.substr(line.find('=') + 1);
  value.remove_prefix(std::min(value.size(), value.find_first_not_of(" \t")));
  if (!value.empty() && value.back() == '\r') {
    value.remove_suffix(1);
  }
  return value;
}

}  // namespace

KeyFile::KeyFile(std::string_view text) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines_.emplace_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

bool KeyFile::hasGroup(std::string_view group) const {
  for (const std::string& line : lines_) {
    if (headerOf(line) == group) {
      return true;
    }
  }
  return false;
}

std::optional<std::string> KeyFile::value(std::string_view group, std::string_view key) const {
  bool inGroup = false;
  for (const std::string& line : lines_) {
    if (const auto header = headerOf(line)) {
      inGroup = *header == group;
    } else if (inGroup && keyOf(line) == key) {
      return std::string(valueOf(line));
    }
  }
  return std::nullopt;
}

void KeyFile::setValue(std::string_view group, std::string_view key, std::string_view value) {
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inGroup = false;
  bool set = false;
  size_t endOfFirstSection = std::string::npos;  // where a new key goes
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (const auto header = headerOf(lines_[i])) {
      if (inGroup && endOfFirstSection == std::string::npos) {
        endOfFirstSection = i;
      }
      inGroup = *header == group;
      continue;
    }
    if (!inGroup || keyOf(lines_[i]) != key) {
      continue;
    }
    if (!set) {
      lines_[i] = entry;
      set = true;
    } else {
      lines_.erase(lines_.begin() + static_cast<long>(i--));
    }
  }
  if (set) {
    return;
  }
  if (inGroup && endOfFirstSection == std::string::npos) {
    endOfFirstSection = lines_.size();
  }
  if (endOfFirstSection == std::string::npos) {
    if (!lines_.empty() && !trimmed(lines_.back()).empty()) {
      lines_.emplace_back();
    }
    lines_.push_back("[" + std::string(group) + "]");
    lines_.push_back(entry);
    return;
  }
  // After the section's last entry, before the blank lines that part it from the next one.
  size_t at = endOfFirstSection;
  while (at > 0 && trimmed(lines_[at - 1]).empty()) {
    --at;
  }
  lines_.insert(lines_.begin() + static_cast<long>(at), entry);
}

void KeyFile::removeKey(std::string_view group, std::string_view key) {
  bool inGroup = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (const auto header = headerOf(lines_[i])) {
      inGroup = *header == group;
    } else if (inGroup && keyOf(lines_[i]) == key) {
      lines_.erase(lines_.begin() + static_cast<long>(i--));
    }
  }
}

std::string KeyFile::text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string escapeValue(std::string_view text) {
  std::string value;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      case ' ':
        value += i == 0 ? "\\s" : " ";
        break;
      default:
        value += text[i];
    }
  }
  return value;
}

std::vector<std::string> splitList(std::string_view value) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (value[i] == ';') {
      if (!item.empty()) {
        items.push_back(std::move(item));
      }
      item.clear();
    } else {
      item += value[i];
    }
  }
  if (!item.empty()) {
    items.push_back(std::move(item));
  }
  return items;
}

std::string joinList(const std::vector<std::string>& items) {
  std::string value;
  for (const std::string& item : items) {
    for (char c : item) {
      if (c == ';') {
        value += '\\';
      }
      value += c;
    }
    value += ';';
  }
  return value;
}

}  // namespace kvn::desktop
