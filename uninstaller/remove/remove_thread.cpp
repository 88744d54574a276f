#include "uninstaller/remove/remove_thread.h"

#include <exception>
#include <thread>

#include "platform/system/files.h"
#include "platform/system/process.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/drive_entries.h"
#include "uninstaller/remove/native_path.h"
#include "uninstaller/remove/progress_target.h"
#include "uninstaller/remove/reg_entry.h"
#include "uninstaller/remove/removal_journal.h"
#include "uninstaller/remove/removal_messages.h"
#include "uninstaller/remove/run_app.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

namespace sys = kvn::system;

constexpr std::chrono::milliseconds kPassPause{200};
constexpr const char* kCountedSections[] = {"SHAREDFILES", "STDFILES", "APPFILES",
                                            "APPFOLDERS",  "APPDIR",   "REGENTRY"};

// Deletes one application file; a read-only file is made writable and tried once more.
bool DeleteAppFile(DriveEntries& drives, const DriveEntries::Entry& entry) {
  if (entry.state == DriveEntries::State::Refused) {
    return false;
  }
  const sys::ErrorCode result = drives.DeleteFile(entry);
  if (result == sys::kErrorSuccess || result == sys::kErrorFileNotFound) {
    return true;
  }
  return result == sys::kErrorAccessDenied && drives.MakeWritable(entry) &&
         drives.DeleteFile(entry) == sys::kErrorSuccess;
}

// Why the exception being handled stopped the run.
std::string FailureOfCurrentException() {
  try {
    throw;
  } catch (const FileException& e) {
    if (e.code == 2) {
      return e.fileName + " cannot be opened";
    }
    return e.fileName + " cannot be read";
  } catch (const WinException& e) {
    return std::string(e.message) + ", Error " + std::to_string(e.code);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown error";
  }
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

bool RemoveThread::Completed() const {
  std::lock_guard lock(outcomeMutex_);
  return completed_;
}

std::string RemoveThread::FailureReason() const {
  std::lock_guard lock(outcomeMutex_);
  return failureReason_;
}

void RemoveThread::Pause() {
  options_.pause(kPassPause);
}

void RemoveThread::AddLeftover(int textNumber, const std::string& path) {
  AddLeftover(GetText(textNumber), path);
}

void RemoveThread::AddLeftover(const std::string& text, const std::string& line) {
  model_->leftovers.push_back(text + " \"" + line + "\"");
}

void RemoveThread::run() {
  try {
    Remove();
  } catch (...) {
    const std::string reason = FailureOfCurrentException();
    std::lock_guard lock(outcomeMutex_);
    failureReason_ = reason;
  }
  drives_ = nullptr;
  journal_ = nullptr;
}

void RemoveThread::Remove() {
  const LogText log(GetAppFolder(), "Setup.log");
  if (!log.HasSectionHeader()) {
    throw FileException("Setup.log", 13);
  }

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

  DriveEntries drives;
  RemovalJournal journal(GetAppFolder());
  drives_ = &drives;
  journal_ = &journal;
  sharedHandled_.clear();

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

  RemoveRegistryEntries(log);
  Pause();
  progress_->SendCommand(IDM_TICK_REGISTRY, 0);

  journal.Remove();
  {
    std::lock_guard lock(outcomeMutex_);
    completed_ = true;
  }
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
  std::string path;
  for (int i = 0; i < log.LineCount(section); ++i) {
    if (log.GetLine(path, section, i)) {
      RemoveSharedFile(path);
    }
    progress_->StepBar();
  }
}

void RemoveThread::RemoveSharedFile(const std::string& path) {
  const auto windowsPath = ParseWindowsPath(path);
  if (windowsPath && !sharedHandled_.insert(ComparablePath(*windowsPath)).second) {
    return;  // handled already in this run
  }
  const DriveEntries::Entry entry = drives_->Find(path);
  if (entry.state == DriveEntries::State::Refused) {
    AddLeftover(1403, path);
    return;
  }
  const SharedFileOps ops;
  const SharedCount count = ops.DecrementCount(path, journal_);
  switch (count.state) {
    case SharedCount::State::Unreadable:
      if (entry.state == DriveEntries::State::Present) {
        AddLeftover(1403, path);
      }
      return;
    case SharedCount::State::None:
      if (!ops.DeleteFileOrSchedule(*drives_, entry)) {
        AddLeftover(1403, path);
      }
      return;
    case SharedCount::State::Counted:
      break;
  }
  if (count.value > 0 || entry.state != DriveEntries::State::Present) {
    return;  // still used elsewhere; or gone already, its count left as it is
  }
  if (!for_all_) {
    switch (progress_->AskSharedFile(path)) {
      case kSharedFileYes:
        answer_ = true;
        break;
      case kSharedFileYesToAll:
        answer_ = true;
        for_all_ = true;
        break;
      case kSharedFileNoToAll:
        answer_ = false;
        for_all_ = true;
        break;
      default:  // No, or a question that could not be asked: the file stays
        answer_ = false;
        break;
    }
  }
  if (answer_) {
    if (ops.DeleteFileOrSchedule(*drives_, entry)) {
      ops.DeleteCount(path);
    } else {
      AddLeftover(1403, path);  // neither deleted nor deferred: the count stays
    }
  }
}

void RemoveThread::RemoveAppFiles(const LogText& log) {
  std::string path;
  for (int i = 0; i < log.LineCount("APPFILES"); ++i) {
    if (log.GetLine(path, "APPFILES", i) && !DeleteAppFile(*drives_, drives_->Find(path))) {
      AddLeftover(1403, path);
    }
    progress_->StepBar();
  }
}

void RemoveThread::RemoveFolders(const LogText& log, const char* section) {
  std::string path;
  for (int i = 0; i < log.LineCount(section); ++i) {
    if (log.GetLine(path, section, i) &&
        drives_->RemoveFolder(drives_->Find(path)) != sys::kErrorSuccess) {
      AddLeftover(1402, path);
    }
    progress_->StepBar();
  }
}

void RemoveThread::RemoveRegistryEntries(const LogText& log) {
  RegEntry entry;
  std::string line;
  for (int i = 0; i < log.LineCount("REGENTRY"); ++i) {
    if (log.GetLine(line, "REGENTRY", i) && !entry.DeleteKey(line)) {
      AddLeftover(kRegistryLeftoverText, line);
    }
    Pause();
    progress_->StepBar();
  }
  for (int i = 0; i < log.LineCount("REGVALUES"); ++i) {
    if (log.GetLine(line, "REGVALUES", i) && !entry.DeleteValue(line)) {
      AddLeftover(kRegistryLeftoverText, line);
    }
    Pause();
    progress_->StepBar();
  }
}

}  // namespace kvn::uninstaller
