#pragma once
// RemoveThread: the removal of one installation, on a worker thread, in a fixed order:
//   1. the program the log names to run first ("RUNAPPS" BeforeUninstall), waited for unless
//      its no-wait field is set;
//   2. the unregister child: this program started again with the application folder as its
//      one argument, which unregisters the log's libraries; waited for;
//   3. shared files, then standard files, by reference count (asking the user when a count
//      reaches zero, once per file or once for all);
//   4. the application's files, then folders, then directories;
//   5. registry keys, then values.
// It reports to the progress dialog through a ProgressTarget: the bar's range (0..total, the
// lines of the counted sections) and step, a step after every line, one tick per pass (1034
// to 1039 in that order), the bar's final position and, posted last, IDM_DONE. Whatever
// could not be removed is appended to the model's leftover list as the leading text (1403 for
// a file, 1402 for a folder), a blank and the log's path in double quotes. Failures of single
// steps never stop the sequence; an exception (the log has vanished) ends the thread quietly
// without IDM_DONE.
#include <chrono>
#include <functional>
#include <string>

#include "uninstaller/thread/thread.h"

namespace kvn::uninstaller {

class AppModel;
class LogText;
class ProgressTarget;

class RemoveThread : public thread::Thread {
 public:
  struct Options {
    // The program file started as the unregister child (default: the running program).
    std::string programFile;
    // The fixed waits between passes (200 ms each); tests make them instant.
    std::function<void(std::chrono::milliseconds)> pause;
  };

  // Constructs the thread suspended; both answer flags false. The target and the model must
  // outlive the thread (the progress dialog keeps all three for the rest of the run).
  RemoveThread(ProgressTarget* progress, AppModel* model);
  RemoveThread(ProgressTarget* progress, AppModel* model, Options options);

 protected:
  void run() override;

 private:
  void RemoveSharedFiles(const LogText& log, const char* section);
  void RemoveAppFiles(const LogText& log);
  void RemoveFolders(const LogText& log, const char* section);
  void UnregisterDlls();
  void AddLeftover(int textNumber, const std::string& path);
  void Pause();

  ProgressTarget* progress_;
  AppModel* model_;
  Options options_;
  bool for_all_ = false;
  bool answer_ = false;
};

}  // namespace kvn::uninstaller
