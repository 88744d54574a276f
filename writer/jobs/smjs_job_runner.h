#pragma once
// SmjsJobRunner: the editing jobs behind the object's dxRip. Each call has the job dialogs find
// the wizard window as the owner of the job's dialogs and message boxes, checks that a filter
// graph can be made, copies the object's properties into the process's job state and runs the
// job its action code names on that state (every unknown code runs the mix). It returns when
// the job's last dialog has closed. Rip runs the older AVI file engine, one engine
// for the runner's life.
#include <memory>

#include "writer/server/job_runner.h"

namespace kvn::writer {

class AviFileEngine;

class SmjsJobRunner : public JobRunner {
 public:
  SmjsJobRunner();
  ~SmjsJobRunner() override;
  void dxRip(const SmjsJob& job) override;
  // Starts learning the compressors the job's pickers will list (none for a frame grab).
  void actionChosen(int32_t action) override;
  void prepare() override;
  void Rip(SmjsJob& job) override;

 private:
  std::unique_ptr<AviFileEngine> aviFileEngine_;
};

// Installs an SmjsJobRunner as the server's job runner.
void installSmjsJobRunner();

}  // namespace kvn::writer
