#include "uninstaller/remove/remove_thread.h"

#include <sys/stat.h>

#include <thread>

#include "platform/system/files.h"
#include "platform/system/process.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/native_path.h"
#include "uninstaller/remove/progress_target.h"
#include "uninstaller/remove/reg_entry.h"
#include "uninstaller/remove/removal_messages.h"
#include "uninstaller/remove/run_app.h"
#include "uninstaller/remove/shared_files.h"

namespace kvn::uninstaller {
namespace {

namespace sys = kvn::system;

constexpr std::chrono::milliseconds kPassPause{200};
constexpr const char* kCountedSections[] = {"SHAREDFILES", "STDFILES", "APPFILES",
                                            "APPFOLDERS",  "APPDIR",   "REGENTRY"};

// Deletes one application file; a read-only file is made writable and tried once more.
bool DeleteAppFile(const std::string& native) {
  const sys::ErrorCode result = sys::deleteFile(native);
  if (result == sys::kErrorSuccess || result == sys::kErrorFileNotFound) {
    return true;
  }
  if (result != sys::kErrorAccessDenied) {
    return false;
  }
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || (info.st_mode & S_IWUSR)) {
    return false;
  }
  if (::chmod(native.c_str(), info.st_mode | S_IWUSR) != 0) {
    return false;
  }
  return sys::deleteFile(native) == sys::kErrorSuccess;
}

}  // namespace

RemoveThread::RemoveThread(ProgressTarget* progress, AppModel* model)
    : RemoveThread(progress, model, Options{}) {}

RemoveThread::RemoveThread(ProgressTarget* progress, AppModel* model, Options options)
    : progress_(progress), model_(model), options_(std::move(options)) {
  if (options_.programFile.empty()) {
    options_.programFile = sys::programFile().string();
  }
  if (!options_.pause) {
    options_.pause = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
  }
}

void RemoveThread::Pause() {
  options_.pause(kPassPause);
}

void RemoveThread::AddLeftover(int textNumber, const std::string& path) {
  model_->leftovers.push_back(GetText(textNumber) + " \"" + path + "\"");
}

void RemoveThread::run() {
  const LogText log(GetAppFolder(), "Setup.log");

  int total = 0;
  if (model_->log) {
    for (const char* section : kCountedSections) {
      total += model_->log->LineCount(section);
    }
  }
  progress_->SetBarRange(0, total);
  progress_->SendCommand(IDM_SETSTEP, 1);

  std::string before;
  log.GetValue(before, "RUNAPPS", "BeforeUninstall", "");
  if (!before.empty()) {
    RunApp(before).Run();
  }

  UnregisterDlls();

  RemoveSharedFiles(log, "SHAREDFILES");
  Pause();
  progress_->SendCommand(IDM_TICK_SHARED, 0);
  RemoveSharedFiles(log, "STDFILES");
  Pause();
  progress_->SendCommand(IDM_TICK_STANDARD, 0);

  RemoveAppFiles(log);
  Pause();
  progress_->SendCommand(IDM_TICK_FILES, 0);
  RemoveFolders(log, "APPFOLDERS");
  Pause();
  progress_->SendCommand(IDM_TICK_FOLDERS, 0);
  RemoveFolders(log, "APPDIR");
  Pause();
  progress_->SendCommand(IDM_TICK_DIRS, 0);

  RegEntry entry;
  std::string line;
  for (int i = 0; i < log.LineCount("REGENTRY"); ++i) {
    if (log.GetLine(line, "REGENTRY", i)) {
      entry.DeleteKey(line);
    }
    Pause();
    progress_->StepBar();
  }
  for (int i = 0; i < log.LineCount("REGVALUES"); ++i) {
    if (log.GetLine(line, "REGVALUES", i)) {
      entry.DeleteValue(line);
    }
    Pause();
    progress_->StepBar();
  }
  Pause();
  progress_->SendCommand(IDM_TICK_REGISTRY, 0);

  progress_->SetBarPosition(total);
  progress_->PostCommand(IDM_DONE);
}

void RemoveThread::UnregisterDlls() {
  sys::Process child;
  if (sys::startProcess({options_.programFile, GetAppFolder()}, {}, child) != sys::kErrorSuccess) {
    ShowMessageBox("Cannot unregister DLL", "Error");
    return;
  }
  child.wait();
}

void RemoveThread::RemoveSharedFiles(const LogText& log, const char* section) {
  const SharedFileOps ops;
  std::string path;
  for (int i = 0; i < log.LineCount(section); ++i) {
    if (log.GetLine(path, section, i)) {
      const std::int32_t count = ops.DecrementCount(path);
      if (count < 0) {
        ops.DeleteFileOrSchedule(path);
      } else if (count == 0 && FileExists(path)) {
        if (!for_all_) {
          switch (progress_->AskSharedFile(path)) {
            case kSharedFileYes:
              answer_ = true;
              break;
            case kSharedFileNo:
              answer_ = false;
              break;
            case kSharedFileYesToAll:
              answer_ = true;
              for_all_ = true;
              break;
            case kSharedFileNoToAll:
              answer_ = false;
              for_all_ = true;
              break;
            default:
              break;
          }
        }
        if (answer_) {
          ops.DeleteFileOrSchedule(path);
          ops.DeleteCount(path);
        }
      }
    }
    progress_->StepBar();
  }
}

void RemoveThread::RemoveAppFiles(const LogText& log) {
  std::string path;
  for (int i = 0; i < log.LineCount("APPFILES"); ++i) {
    if (log.GetLine(path, "APPFILES", i)) {
      const auto native = NativePath(path);
      if (!native || !DeleteAppFile(*native)) {
        AddLeftover(1403, path);
      }
    }
    progress_->StepBar();
  }
}

void RemoveThread::RemoveFolders(const LogText& log, const char* section) {
  std::string path;
  for (int i = 0; i < log.LineCount(section); ++i) {
    if (log.GetLine(path, section, i)) {
      const auto native = NativePath(path);
      if (!native || sys::removeFolder(*native) != sys::kErrorSuccess) {
        AddLeftover(1402, path);
      }
    }
    progress_->StepBar();
  }
}

}  // namespace kvn::uninstaller
