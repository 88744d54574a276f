#pragma once
// The progress dialog (dialog 146), in which the removal runs. At start it takes its title and
// introduction from texts 1201 and 1202 ("%1" = the application's name), hides the six pass
// ticks, disables OK and Details, and starts the removal thread, which reports through the
// dialog's commands: IDM_SETSTEP sets the bar's step, 1034 to 1039 show the tick of the pass
// that has ended, IDM_DONE ends the run - with leftovers Details is enabled and the status
// line reads text 1203, else 1204 - and enables OK, which ends the dialog with IDM_CLOSE.
// Until then the dialog cannot be closed (Esc and the close box do nothing).
//
// When the removal thread ends without IDM_DONE (its log has gone away under it), the dialog
// finishes on the next check of its watch timer, so the user is never left with a dialog that
// cannot be closed; the status line then says that the removal stopped before its end, and
// why, never that it succeeded (Details lists what was left until it stopped).
#include <memory>

#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/ui/dialog_handler.h"
#include "uninstaller/ui/window_progress_target.h"

namespace kvn::uninstaller {

class ProgressDialog : public DialogHandler {
 public:
  ProgressDialog(AppModel* model, win32ui::HWND dialog, RemoveThread::Options removal);
  ~ProgressDialog() override;

  bool OnInitDialog(win32ui::HWND dialog) override;
  bool OnCommand(win32ui::HWND dialog, int id, int code) override;
  bool OnNotify(win32ui::HWND, win32ui::WPARAM, win32ui::LPARAM) override { return false; }
  void OnTimer(win32ui::HWND dialog, win32ui::UINT_PTR timer) override;

  static constexpr win32ui::UINT_PTR kWatchTimer = 1;

 private:
  void Finish(win32ui::HWND dialog);

  DlgItem introduction_;
  DlgItem status_;
  DlgItem progressBar_;
  DlgItem ok_;
  DlgItem details_;
  DlgItem ticks_[6];
  RemoveThread::Options removalOptions_;
  // The removal thread reports through the target; both live as long as this handler, which
  // lives until the dialog ends after the removal.
  std::unique_ptr<WindowProgressTarget> target_;
  std::unique_ptr<RemoveThread> removal_;
  bool started_ = false;
  bool done_ = false;
  bool endSeen_ = false;
};

// The status line's opening when the removal stopped before its end; the reason follows.
inline constexpr const char* kRemovalStoppedText = "The removal stopped before it was complete";

// Makes ProgressDialog handlers that start the removal with these options.
class ProgressDialogFactory : public DialogFactory {
 public:
  ProgressDialogFactory(AppModel* model, RemoveThread::Options removal)
      : DialogFactory(model), removal_(std::move(removal)) {}
  DialogHandler* Create(win32ui::HWND dialog) override {
    return new ProgressDialog(model, dialog, removal_);
  }

 private:
  RemoveThread::Options removal_;
};

}  // namespace kvn::uninstaller
