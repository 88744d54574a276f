#include "writer/dialogs/writer_job_dialogs.h"

#include <memory>

#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/shell.h"
#include "platform/win32ui/window.h"
#include "writer/dialogs/dialog_owner.h"
#include "writer/dialogs/pictures.h"
#include "writer/dialogs/progress_dialog.h"
#include "writer/dialogs/step_sequence.h"

namespace kvn::writer {

namespace {

win32ui::UINT iconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::warning:
      return win32ui::MB_ICONWARNING;
    case MessageIcon::information:
      return win32ui::MB_ICONINFORMATION;
    case MessageIcon::none:
      break;
  }
  return 0;
}

}  // namespace

void WriterJobDialogs::prepare() {
  sidePicture();
}

DialogOwner WriterJobDialogs::findOwner() {
  return dialogOwnerOf(win32ui::FindWindow("ThunderRT6FormDC", "Korvane Wizard"));
}

bool WriterJobDialogs::runSteps(SmjsAction action, StepState& state, DialogOwner owner) {
  return runStepSequence(action, state, ownerWindow(owner));
}

bool WriterJobDialogs::runProgress(const ProgressRun& run) {
  ProgressDialog dialog(run);
  return dialog.show();
}

bool WriterJobDialogs::chooseCompression(DialogOwner owner, avifile::CompressOptions* options) {
  return avifile::saveOptions(ownerWindow(owner), options);
}

void WriterJobDialogs::showMessage(DialogOwner owner, const std::string& text,
                                   const std::string& caption, MessageIcon icon) {
  win32ui::MessageBox(ownerWindow(owner), text.c_str(), caption.c_str(),
                      win32ui::MB_OK | iconStyle(icon));
}

void installWriterJobDialogs() {
  setJobDialogs(std::make_unique<WriterJobDialogs>());
}

}  // namespace kvn::writer
