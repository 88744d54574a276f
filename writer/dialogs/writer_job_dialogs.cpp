#include "writer/dialogs/writer_job_dialogs.h"

#include <memory>

#include "writer/dialogs/progress_dialog.h"
#include "writer/dialogs/step_sequence.h"

namespace kvn::writer {

bool WriterJobDialogs::runSteps(SmjsAction action, StepState& state, win32ui::HWND owner) {
  return runStepSequence(action, state, owner);
}

bool WriterJobDialogs::runProgress(const ProgressRun& run) {
  ProgressDialog dialog(run);
  return dialog.show();
}

void installWriterJobDialogs() {
  setJobDialogs(std::make_unique<WriterJobDialogs>());
}

}  // namespace kvn::writer
