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
// a file, 1402 for a folder, kRegistryLeftoverText for a registry line), a blank and the
// log's line in double quotes: paths that name nothing safely (drive_entries.h), shared files
// whose count cannot be read or whose deletion cannot be deferred, registry lines refused
// (reg_entry.h). Failures of single steps never stop the sequence.
//
// Each shared file is handled once per run, however often the two shared passes list it
// (paths compared without regard to case), and what the run takes from the counts is
// journaled (removal_journal.h), so a run started again after an interrupted one takes every
// reference once. The journal goes when the run reaches its end.
//
// An exception (the log has vanished or cannot be read) ends the thread without the remaining
// passes and without IDM_DONE; Completed() stays false and FailureReason() says why.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>

#include "uninstaller/thread/thread.h"

namespace kvn::uninstaller {

class AppModel;
class DriveEntries;
class LogText;
class ProgressTarget;
class RemovalJournal;

// The leading text of a leftover entry for a registry line (the log has no text for it).
inline constexpr const char* kRegistryLeftoverText = "Registry entry not removed:";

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

  // Whether the run reached its end (set before IDM_DONE is posted).
  bool Completed() const;
  // Why the run stopped before its end ("Setup.log cannot be opened"); empty while it runs,
  // when it completed, or before it started.
  std::string FailureReason() const;

 protected:
  void run() override;

 private:
  void Remove();
  void RemoveSharedFiles(const LogText& log, const char* section);
  void RemoveSharedFile(const std::string& path);
  void RemoveAppFiles(const LogText& log);
  void RemoveFolders(const LogText& log, const char* section);
  void RemoveRegistryEntries(const LogText& log);
  void UnregisterDlls();
  void AddLeftover(int textNumber, const std::string& path);
  void AddLeftover(const std::string& text, const std::string& line);
  void Pause();

  ProgressTarget* progress_;
  AppModel* model_;
  Options options_;
  bool for_all_ = false;
  bool answer_ = false;
  // For the run: the drives' entries, the journal, the shared files handled.
  DriveEntries* drives_ = nullptr;
  RemovalJournal* journal_ = nullptr;
  std::unordered_set<std::string> sharedHandled_;

  mutable std::mutex outcomeMutex_;
  bool completed_ = false;
  std::string failureReason_;
};

}  // namespace kvn::uninstaller
