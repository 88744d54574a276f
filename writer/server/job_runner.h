#pragma once
// JobRunner: where the object's two job methods lead. dxRip runs the editing job chosen by
// `action` and returns when its dialogs and processing are over; Rip runs the AVIFile engine and
// may set the status word `ID`. The job code installs its runner at program start
// (setJobRunner); without one both methods return at once. Runs on the server's main thread.
#include <cstdint>
#include <memory>
#include <string>

namespace kvn::writer {

// What a job reads from the object: the numbers and the single-byte copies of the strings.
struct SmjsJob {
  int32_t PosBegin = 0;
  int32_t PosEnd = 0;
  int32_t ID = 0;
  int32_t action = 0;
  int32_t Freq = 0;
  int32_t percentX = 0;
  int32_t percentY = 0;
  std::string FilePath;
  std::string OutFilePath;
  std::string FlagFilePath;
  std::string StatusFilePath;
  std::string InsertBitmapPath;
};

class JobRunner {
 public:
  virtual ~JobRunner() = default;
  virtual void dxRip(const SmjsJob& job) = 0;
  // The object's `action` was set (the player sets it first): a runner may start preparing, in
  // the background, what that job's dialogs will show. Returns at once.
  virtual void actionChosen(int32_t /*action*/) {}
  // Called once on a thread of its own at the server's start, while the application lives: a
  // runner may make ready what its first job's windows show.
  virtual void prepare() {}
  // `job.ID` is written back to the object when Rip returns.
  virtual void Rip(SmjsJob& job) = 0;
};

void setJobRunner(std::unique_ptr<JobRunner> runner);
// The installed runner; nullptr when none is.
JobRunner* jobRunner();

}  // namespace kvn::writer
