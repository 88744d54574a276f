#pragma once
// ProgressTarget: where the removal thread's reports go - the progress dialog and its progress
// bar, which belong to the user-interface thread. Every call but PostCommand hands its message
// to that thread and waits until it has been handled; PostCommand only queues it.
// window_progress_target.h sends them as the window messages they are; tests record them.
#include <string>

namespace kvn::uninstaller {

class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  // To the progress bar: PBM_SETRANGE32 (low, high), PBM_STEPIT, PBM_SETPOS.
  virtual void SetBarRange(int low, int high) = 0;
  virtual void StepBar() = 0;
  virtual void SetBarPosition(int position) = 0;
  // To the progress dialog: WM_COMMAND with MAKEWPARAM(id, high) and lParam 0.
  virtual void SendCommand(int id, int high) = 0;
  virtual void PostCommand(int id) = 0;
  // The shared-file question (dialog 167), run modally from the removal thread and owned by
  // the progress dialog; answers the id of the button pressed (shared_files.h), or anything
  // else when it could not be asked.
  virtual int AskSharedFile(const std::string& path) = 0;
};

}  // namespace kvn::uninstaller
