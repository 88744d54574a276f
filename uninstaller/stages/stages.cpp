#include "uninstaller/stages/stages.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/system/files.h"
#include "platform/system/process.h"
#include "platform/win32ui/message_loop.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/pending_operations_login.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/unregister_dll.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

namespace sys = kvn::system;
namespace ui = kvn::win32ui;

// Decimal text like the C library's atol; anything else gives 0.
int HandleNumber(const std::string& text) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  return number > 0 && number <= 0x7FFFFFFF ? static_cast<int>(number) : 0;
}

// Makes the folder of the copy (argument 0, cut at its last separator; one at the very start
// does not count) the current folder.
void EnterFolderOf(const std::string& copy) {
  const std::size_t last = copy.find_last_of('/');
  if (last == std::string::npos || last == 0) {
    return;
  }
  std::error_code error;
  std::filesystem::current_path(copy.substr(0, last), error);
}

}  // namespace

Stage StageOf(int argumentCount) {
  if (argumentCount == 2) {
    return Stage::UnregisterChild;
  }
  return argumentCount >= 4 ? Stage::Second : Stage::First;
}

Stage StageOf(const std::vector<std::string>& arguments) {
  const Stage stage = StageOf(static_cast<int>(arguments.size()));
  if (stage == Stage::UnregisterChild) {
    const std::string& folder = arguments[1];
    if (folder.empty() || folder.front() != '/' || folder.back() != '/') {
      return Stage::Unknown;
    }
  }
  return stage;
}

int RunFirstStage(const std::string& programFile) {
  std::filesystem::path copy;
  if (sys::uniqueTemporaryFileName(sys::temporaryFolder(), "Del", 0, copy) == sys::kErrorSuccess) {
    sys::copyFile(programFile, copy, false);
  }
  sys::Process self;
  sys::openProcess(sys::currentProcessId(), sys::kProcessSynchronize, true, self);
  sys::StartOptions options;
  options.inheritHandles = true;
  sys::Process child;
  const std::vector<std::string> arguments = {copy.string(), std::to_string(self.handleNumber()),
                                              programFile, CutAfterLastSeparator(programFile)};
  if (copy.empty() || sys::startProcess(arguments, options, child) != sys::kErrorSuccess) {
    ShowMessageBox("Cannot create child process", "Error");
  }
  return -1;
}

int RunSecondStage(const std::vector<std::string>& arguments, const StageTwoBuilder& build) {
  std::string copy = arguments.empty() ? std::string() : arguments[0];
  if (!copy.empty()) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(copy, error);
    copy = error ? copy : absolute.lexically_normal().string();  // it outlives the folder change
  }
  {
    sys::Process first;
    if (arguments.size() > 1 &&
        sys::Process::adoptHandle(HandleNumber(arguments[1]), first) == sys::kErrorSuccess) {
      first.wait();
    }
  }
  EnterFolderOf(copy);
  SetAppFolder(arguments.size() > 3 ? arguments[3] : std::string());
  // The removal may delete the folder's program that carries out deferred deletions: keep a
  // copy of it first.
  StagePendingOperationsProgram(GetAppFolder() + kPendingOperationsProgram);
  InstallOutOfMemoryHandler();
  try {
    std::unique_ptr<StageTwoInterface> interface = build();
    ui::MSG message;
    for (;;) {
      const ui::BOOL got = ui::GetMessage(&message, nullptr, 0, 0);
      if (got == -1) {
        interface.reset();
        return -1;
      }
      if (got == ui::FALSE) {
        ScheduleDeleteOnReboot(copy);
        interface.reset();
        return static_cast<int>(message.wParam);
      }
      ui::TranslateMessage(&message);
      ui::DispatchMessage(&message);
    }
  } catch (...) {
    const ExceptionReport report = DescribeCurrentException();
    if (report.show) {
      ShowMessageBox(report.text, "Exception", BoxIcon::Exclamation);
    }
  }
  ScheduleDeleteOnReboot(copy);
  return -1;
}

int RunUnregisterChild(const std::vector<std::string>& arguments) {
  SetAppFolder(arguments.size() > 1 ? arguments[1] : std::string());
  try {
    const LogText log(GetAppFolder(), "Setup.log");
    std::string line;
    for (int i = 0; i < log.LineCount("REGDLLS"); ++i) {
      if (log.GetLine(line, "REGDLLS", i)) {
        UnregisterDll(line);
      }
    }
  } catch (const FileException&) {
    // Without its log the child has nothing to do; stage 2 does not look at its result.
  }
  return 0;
}

}  // namespace kvn::uninstaller
