#pragma once
// ProgressDialog (dialog 220): runs one graph and shows how much of the output is written.
// Opening asks the graph to post WM_APP + 1 for its events, starts the 100 ms timer 666 and
// runs the graph; each tick shows the seconds written (from the graph position, counted from
// `position_base`) against the duration, and the percentage. An end event (complete, user abort,
// error abort) stops the graph, shows the full duration and "100% complete", turns "Cancel" into
// "Done" and sets `completed`; with `auto_close` the dialog then closes itself. After an error
// abort (or a graph that cannot start) it shows that the file was not saved, and the reason, and
// stays open. "Cancel", Esc and
// the close box stop a running graph (the output stays as the graph left it, a valid file) and
// close at once with `completed` clear. A graph that cannot start is reported in a box.
#include "platform/win32ui/types.h"
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

// What a tick shows for position P (100 ns), the base and the duration D (seconds).
struct ProgressFigures {
  int seconds = 0;
  int duration = 0;
  int percent = 0;
};
ProgressFigures progressFigures(int64_t position, int64_t positionBase, double duration,
                                bool running);

class ProgressDialog {
 public:
  explicit ProgressDialog(const ProgressRun& run);
  // Shows the dialog modally until it closes; answers `completed`.
  bool show();

 private:
  static win32ui::INT_PTR dialogProc(win32ui::HWND dialog, win32ui::UINT msg,
                                     win32ui::WPARAM wParam, win32ui::LPARAM lParam);
  win32ui::INT_PTR handle(win32ui::UINT msg, win32ui::WPARAM wParam, win32ui::LPARAM lParam);

  void onInitDialog();
  void onTimer();
  void onGraphEvents();
  void onButton();
  void showFigures(const ProgressFigures& figures);
  // After an error abort or a failed start: the file was not saved, and why.
  void showNotSaved(media::HResult why);
  void stopGraph();
  media::Positioning* positions() const;

  const ProgressRun& run_;
  win32ui::HWND dialog_ = nullptr;
  bool running_ = false;
  bool completed_ = false;
};

}  // namespace kvn::writer
