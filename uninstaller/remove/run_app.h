#pragma once
// RunApp: the program that the setup log names to run before anything is removed (the value
// "BeforeUninstall" of section "RUNAPPS"). The value has seven comma fields: program,
// arguments, (unused), show command, (unused), no-wait flag, (unused); decimal fields read like
// atoi. Fields the value lacks keep their initial values (empty, 0).
//
// Run starts the program - its path mapped from the log's form (native_path.h) - with the
// arguments split by the Windows command-line rules, as an argument vector (no shell), and
// waits for it to end unless the no-wait field is non-zero. A program that cannot be started
// is skipped silently. The show command is kept for the program's first window; programs here
// place their own windows, so it is not passed on.
#include <string>
#include <vector>

namespace kvn::uninstaller {

class RunApp {
 public:
  explicit RunApp(const std::string& value);
  void Run() const;

  // The argument vector Run starts: the mapped program, then the split arguments. Empty when
  // the program names nothing here.
  std::vector<std::string> Arguments() const;

  std::string program;
  std::string arguments;
  int show = 0;
  int no_wait = 0;
};

// Like the C library's atoi: leading blanks, an optional sign, digits; otherwise 0.
int DecimalField(const std::string& text);

}  // namespace kvn::uninstaller
