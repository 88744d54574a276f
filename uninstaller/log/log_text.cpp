#include "uninstaller/log/log_text.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/system/text.h"
#include "uninstaller/log/file.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Opens folder/name, or a file of the folder whose name equals `name` without regard to case.
bool OpenIgnoringCase(File& file, const std::string& folder, const std::string& name) {
  if (file.Open(folder, name, 0)) {
    return true;
  }
  std::error_code error;
  const std::filesystem::path where = folder.empty() ? "." : folder;
  for (const auto& entry : std::filesystem::directory_iterator(where, error)) {
    const std::string candidate = entry.path().filename().string();
    if (candidate != name && kvn::system::equalsIgnoringCase(candidate, name) &&
        file.Open(folder, candidate, 0)) {
      return true;
    }
  }
  return false;
}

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
  if (!OpenIgnoringCase(file, folder, name)) {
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
}

std::size_t LogText::FindSection(std::string_view name) const {
  std::string header;
  header.reserve(name.size() + 2);
  header.append("[").append(name).append("]");
  return text_.find(header);
}

std::size_t LogText::NextLine(std::size_t position) const {
  const std::size_t end = text_.find(kLineEnd, position);
  if (end == npos || end + kLineEnd.size() >= text_.size()) {
    return npos;
  }
  return end + kLineEnd.size();
}

std::size_t LogText::FirstLine(std::string_view section) const {
  const std::size_t header = FindSection(section);
  if (header == npos) {
    return npos;
  }
  const std::size_t line = NextLine(header);
  if (line == npos || text_[line] == '[') {
    return npos;
  }
  return line;
}

int LogText::LineCount(std::string_view section) const {
  int count = 0;
  for (std::size_t line = FirstLine(section); line != npos && text_[line] != '[';
       line = NextLine(line)) {
    ++count;
  }
  return count;
}

bool LogText::GetLine(std::string& out, std::string_view section, int index) const {
  out.clear();
  if (index < 0) {
    return false;
  }
  std::size_t line = FirstLine(section);
  for (int i = 0; i < index && line != npos; ++i) {
    line = NextLine(line);
    if (line != npos && text_[line] == '[') {
      line = npos;
    }
  }
  if (line == npos) {
    return false;
  }
  const std::size_t end = text_.find(kLineEnd, line);
  out.assign(text_, line, end == npos ? npos : end - line);
  return true;
}

void LogText::GetValue(std::string& out, std::string_view section, std::string_view key,
                       std::string_view defaultValue) const {
  std::string line;
  for (int i = 0; i < LineCount(section); ++i) {
    GetLine(line, section, i);
    const std::size_t equals = line.find('=');
    if (equals != npos && std::string_view(line).substr(0, equals) == key) {
      out = line.substr(equals + 1);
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
