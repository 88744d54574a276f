#include "uninstaller/log/log_text.h"

#include <algorithm>
#include <vector>

#include "uninstaller/log/file.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

LogText::LogText(const std::string& folder, const std::string& name) {
  Load(folder, name);
}

void LogText::Load(const std::string& folder, const std::string& name) {
  text_.clear();
  File file;
  if (!file.OpenIgnoringNameCase(folder, name, 0)) {
    throw FileException(name, 2);
  }
  std::uint32_t size = 0;
  file.GetSize(size);
  std::vector<char> bytes(size);
  std::uint32_t read = 0;
  file.Read(bytes.data(), size, read);
  bytes.resize(read);
  if (!bytes.empty() && bytes[0] != '[') {
    for (char& byte : bytes) {
      byte = static_cast<char>(~static_cast<unsigned char>(byte));
    }
  }
  const std::string_view all(bytes.data(), bytes.size());
  std::size_t start = 0;
  for (std::size_t end = all.find(kLineEnd); end != npos; end = all.find(kLineEnd, start)) {
    const std::string_view line = all.substr(start, end - start);
    if (line.size() >= 3 && line[0] != ';') {
      text_.append(line);
      text_.append(kLineEnd);
    }
    start = end + kLineEnd.size();
  }
  text_.append(all.substr(start));

  for (std::size_t line = 0; line < text_.size();) {
    lines_.push_back(line);
    const std::size_t end = text_.find(kLineEnd, line);
    line = end == npos ? npos : end + kLineEnd.size();
  }
}

std::string_view LogText::Line(std::size_t index) const {
  const std::size_t start = lines_[index];
  const std::size_t end = text_.find(kLineEnd, start);  // (no line holds a CR LF)
  return std::string_view(text_).substr(start, end == npos ? npos : end - start);
}

LogText::Section LogText::FindSection(std::string_view name) const {
  std::lock_guard lock(sectionsMutex_);
  if (const auto known = sections_.find(name); known != sections_.end()) {
    return known->second;
  }
  std::string header;
  header.reserve(name.size() + 2);
  header.append("[").append(name).append("]");
  Section section;
  const std::size_t at = text_.find(header);
  if (at != npos) {
    // The section's lines follow the line that holds the header, up to a line beginning
    // with "[".
    section.first = static_cast<std::size_t>(std::upper_bound(lines_.begin(), lines_.end(), at) -
                                             lines_.begin());
    std::size_t line = section.first;
    while (line < lines_.size() && text_[lines_[line]] != '[') {
      ++line;
    }
    section.count = line - section.first;
  }
  sections_.emplace(std::string(name), section);
  return section;
}

int LogText::LineCount(std::string_view section) const {
  return static_cast<int>(FindSection(section).count);
}

bool LogText::GetLine(std::string& out, std::string_view section, int index) const {
  out.clear();
  const Section found = FindSection(section);
  if (index < 0 || static_cast<std::size_t>(index) >= found.count) {
    return false;
  }
  out.assign(Line(found.first + static_cast<std::size_t>(index)));
  return true;
}

bool LogText::HasSectionHeader() const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line = Line(i);
    if (line.size() >= 3 && line.front() == '[' && line.find(']', 2) != npos) {
      return true;
    }
  }
  return false;
}

void LogText::GetValue(std::string& out, std::string_view section, std::string_view key,
                       std::string_view defaultValue) const {
  const Section found = FindSection(section);
  for (std::size_t i = 0; i < found.count; ++i) {
    const std::string_view line = Line(found.first + i);
    const std::size_t equals = line.find('=');
    if (equals != npos && line.substr(0, equals) == key) {
      out.assign(line.substr(equals + 1));
      Unescape(out);
      return;
    }
  }
  out = defaultValue;
}

void Unescape(std::string& text) {
  ReplaceAll(text, "\\r", "\n\r");
  ReplaceAll(text, "\\t", "\t");
}

void SubstituteArg(std::string& text, std::string_view a) {
  ReplaceFirst(text, "%1", a);
}

void SubstituteArgs(std::string& text, std::string_view a, std::string_view b) {
  ReplaceFirst(text, "%1", a);
  ReplaceFirst(text, "%2", b);
}

}  // namespace kvn::uninstaller
