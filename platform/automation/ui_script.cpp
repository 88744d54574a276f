#include "platform/automation/ui_script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/automation/message_box_answers.h"
#include "platform/system/files.h"

namespace kvn::ui_automation {
namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) {
      return fields;
    }
    start = tab + 1;
  }
}

struct Kind {
  std::string_view name;
  size_t leastFields;  // after the kind
};

constexpr Kind kKinds[] = {
    {"message-box", 1}, {"open-file", 1}, {"menu", 1},
    {"form-click", 2},  {"folder", 1},    {"dialog", 2},
};

const Kind* kindNamed(std::string_view name) {
  for (const Kind& kind : kKinds) {
    if (kind.name == name) {
      return &kind;
    }
  }
  return nullptr;
}

// Why the line cannot be taken; empty when it can.
std::string problemOf(const UiScriptLine& line) {
  const Kind* kind = kindNamed(line.kind);
  if (kind == nullptr) {
    return "unknown kind \"" + line.kind + "\"";
  }
  if (line.fields.size() < kind->leastFields) {
    return line.kind + " needs " + std::to_string(kind->leastFields) + " field" +
           (kind->leastFields == 1 ? "" : "s");
  }
  if (line.kind == "message-box" && answerNamed(line.fields[0]) == 0) {
    return "unknown message-box answer \"" + line.fields[0] + "\"";
  }
  return {};
}

}  // namespace

UiScriptReading readUiScript(const std::string& text, const std::string& program) {
  UiScriptReading reading;
  std::istringstream in(text);
  std::string text_line;
  int number = 0;
  while (std::getline(in, text_line)) {
    ++number;
    if (!text_line.empty() && text_line.back() == '\r') {
      text_line.pop_back();
    }
    if (text_line.empty() || text_line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields = splitTabs(text_line);
    UiScriptLine line;
    line.number = number;
    line.kind = fields[0];
    if (const size_t colon = line.kind.find(':'); colon != std::string::npos) {
      line.program = line.kind.substr(0, colon);
      line.kind.erase(0, colon + 1);
    }
    line.fields.assign(fields.begin() + 1, fields.end());
    if (const std::string problem = problemOf(line); !problem.empty()) {
      reading.errors.push_back("line " + std::to_string(number) + ": " + problem);
      continue;
    }
    if (line.program.empty() || program.empty() || line.program == program) {
      reading.lines.push_back(std::move(line));
    }
  }
  return reading;
}

std::string thisProgram() {
  return system::programFile().filename().string();
}

EnvironmentScript& EnvironmentScript::instance() {
  static EnvironmentScript script;  // one per process
  return script;
}

void EnvironmentScript::loadOnce() {
  if (loaded_) {
    return;
  }
  loaded_ = true;
  const char* path = std::getenv(kUiScriptVariable);
  if (path == nullptr || *path == '\0') {
    return;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "ui script %s cannot be read\n", path);
    return;
  }
  std::stringstream text;
  text << file.rdbuf();
  UiScriptReading reading = readUiScript(text.str(), thisProgram());
  for (const std::string& error : reading.errors) {
    std::fprintf(stderr, "ui script %s: %s (left out)\n", path, error.c_str());
  }
  lines_ = std::move(reading.lines);
}

std::vector<UiScriptLine> EnvironmentScript::take(const std::vector<std::string_view>& kinds) {
  std::lock_guard guard(lock_);
  loadOnce();
  std::vector<UiScriptLine> taken;
  std::vector<UiScriptLine> left;
  for (UiScriptLine& line : lines_) {
    bool wanted = false;
    for (std::string_view kind : kinds) {
      wanted = wanted || line.kind == kind;
    }
    (wanted ? taken : left).push_back(std::move(line));
  }
  lines_ = std::move(left);
  return taken;
}

}  // namespace kvn::ui_automation
