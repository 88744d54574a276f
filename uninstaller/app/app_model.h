#pragma once
// The uninstaller's documents. Model is the base of a document with an open under way flag,
// its path and title; AppModel is the one document of a run: the setup log of the application
// folder, the application's name (its title) and the list of items that could not be removed.
//
// The main window creates and opens one AppModel on the user-interface thread. During the
// removal the removal thread reads the log and appends to the leftovers while the
// user-interface thread leaves them alone; the interface reads the leftovers only after the
// removal has reported its end.
//
// While it is open, the model holds the exclusive lock of its setup log (log/file.h), so only
// one uninstaller at a time works on one installation: a second one is told so and stops
// before it asks anything.
#include <memory>
#include <string>
#include <vector>

#include "uninstaller/log/file.h"
#include "uninstaller/log/log_text.h"

namespace kvn::uninstaller {

class Model {
 public:
  virtual ~Model() = default;

  // Raises ModelException{1} while an open is under way; else closes what was open, opens
  // through OnOpen and records the path. When OnOpen raises, `busy` stays set.
  virtual void Open(const std::string& path);

  bool busy = false;
  bool untitled = true;
  std::string path;
  std::string title;

 protected:
  virtual void OnClose() {}
  virtual void OnOpen(const std::string& path) { (void)path; }
};

class AppModel : public Model {
 public:
  std::unique_ptr<LogText> log;        // owned; none until opened
  std::vector<std::string> leftovers;  // in the order they were added

 protected:
  // Loads "setup.log" of the folder; when it cannot be opened, shows "Can't open log file"
  // captioned "Error" and raises the FileException again. A log without any section header
  // (empty, random bytes) gives kUnreadableLogText and FileException{"setup.log", 13}; a log
  // whose lock another uninstaller holds gives kLogInUseText and FileException{"setup.log",
  // 32}, both captioned "Error". title = the log's COMMON Application_Name (empty when
  // missing).
  void OnOpen(const std::string& folder) override;
  void OnClose() override;

 private:
  File lock_;  // the setup log, open for its lock
};

inline constexpr const char* kUnreadableLogText =
    "Can't read log file: it is empty or damaged, so nothing can be removed.";
inline constexpr const char* kLogInUseText =
    "Another uninstaller is already removing this application. Wait until it has finished.";

}  // namespace kvn::uninstaller
