#pragma once
// The hidden main window: the hub that opens the uninstaller's dialogs one after another and
// ends the program. Each dialog's end code is posted back to it as a message number:
//   IDM_CONFIRM (1030)  opens the confirmation dialog (posted once at start)
//   IDM_REMOVE  (1031)  opens the progress dialog (the confirmation's "Yes")
//   IDM_CLOSE   (1032)  closes the window ("No", the progress dialog's OK), ending the loop
//   IDM_EXIT  (32775)   menu File, Exit: as IDM_CLOSE
// A dialog that cannot be shown (end code -1) closes the window too, so the program never
// waits for nothing. Other numbers are ignored.
//
// The window owns the run's application model: its constructor opens it on the application
// folder (raising the model's FileException when the setup log cannot be read) and makes it
// the main model through which GetText reads the log.
#include <memory>

#include "uninstaller/app/app_model.h"
#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/ui/window.h"

namespace kvn::uninstaller {

inline constexpr int IDM_CONFIRM = 1030;
inline constexpr int IDM_REMOVE = 1031;
inline constexpr int IDM_CLOSE = 1032;

class MainWindow : public FrameWindow {
 public:
  // `removal` is handed to the removal thread (defaults: this program as the unregister
  // child, the usual pauses between passes).
  explicit MainWindow(RemoveThread::Options removal = {});
  ~MainWindow() override;

  bool OnCreate() override { return true; }
  void OnCommand(int id, win32ui::LPARAM lParam) override;
  bool OnNotify(win32ui::WPARAM, win32ui::LPARAM, win32ui::LRESULT&) override { return false; }

  std::unique_ptr<AppModel> model;

 private:
  void PostEndCode(win32ui::INT_PTR code);

  RemoveThread::Options removal_;
};

}  // namespace kvn::uninstaller
