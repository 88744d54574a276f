#pragma once
// WriterJobDialogs: the job code's dialogs as the writer shows them: the wizard window as the
// owner, the step sequences of the six operations, the progress dialog, the compression options
// dialog and the job's message boxes. installWriterJobDialogs puts them in place for the process
// (the program does so at start).
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

class WriterJobDialogs : public JobDialogs {
 public:
  // Paints the step dialogs' side picture.
  void prepare() override;
  // The top-level window of class "ThunderRT6FormDC" captioned exactly "Korvane Wizard".
  DialogOwner findOwner() override;
  bool runSteps(SmjsAction action, StepState& state, DialogOwner owner) override;
  bool runProgress(const ProgressRun& run) override;
  bool chooseCompression(DialogOwner owner, avifile::CompressOptions* options) override;
  void showMessage(DialogOwner owner, const std::string& text, const std::string& caption,
                   MessageIcon icon) override;
};

void installWriterJobDialogs();

}  // namespace kvn::writer
