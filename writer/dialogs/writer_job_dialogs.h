#pragma once
// WriterJobDialogs: the job code's dialogs as the writer shows them: the step sequences of the
// six operations and the progress dialog. installWriterJobDialogs puts them in place for the
// process (the program does so at start).
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

class WriterJobDialogs : public JobDialogs {
 public:
  bool runSteps(SmjsAction action, StepState& state, win32ui::HWND owner) override;
  bool runProgress(const ProgressRun& run) override;
};

void installWriterJobDialogs();

}  // namespace kvn::writer
