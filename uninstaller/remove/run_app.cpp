#include "uninstaller/remove/run_app.h"

#include <cctype>
#include <climits>

#include "platform/system/command_line.h"
#include "platform/system/process.h"
#include "uninstaller/remove/comma_fields.h"
#include "uninstaller/remove/native_path.h"

namespace kvn::uninstaller {

int DecimalField(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  long long number = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    number = number * 10 + (text[at] - '0');
    if (number > static_cast<long long>(INT_MAX) + 1) {
      number = static_cast<long long>(INT_MAX) + 1;  // clamped instead of overflowing
    }
  }
  number = negative ? -number : number;
  if (number > INT_MAX) {
    number = INT_MAX;
  }
  return static_cast<int>(number);
}

RunApp::RunApp(const std::string& value) {
  CommaFields fields;
  std::string field;
  fields.First(value, program);
  if (!fields.Next(arguments)) {
    return;
  }
  if (!fields.Next(field)) {  // third field, not used
    return;
  }
  if (!fields.Next(field)) {
    return;
  }
  show = DecimalField(field);
  if (!fields.Next(field)) {  // fifth field, not used
    return;
  }
  if (!fields.Next(field)) {
    return;
  }
  no_wait = DecimalField(field);
  fields.Next(field);  // seventh field, not used
}

std::vector<std::string> RunApp::Arguments() const {
  const auto native = NativePath(program);
  if (!native) {
    return {};
  }
  // The arguments follow the program on one command line; split them with a stand-in first.
  std::vector<std::string> argv = kvn::system::splitCommandLine("x " + arguments);
  argv.front() = *native;
  return argv;
}

void RunApp::Run() const {
  const std::vector<std::string> argv = Arguments();
  if (argv.empty()) {
    return;
  }
  kvn::system::Process process;
  if (kvn::system::startProcess(argv, {}, process) != kvn::system::kErrorSuccess) {
    return;
  }
  if (!no_wait) {
    process.wait();
  }
}

}  // namespace kvn::uninstaller
