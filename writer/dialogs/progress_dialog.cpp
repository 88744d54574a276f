#include "writer/dialogs/progress_dialog.h"

#include <cmath>
#include <string>

#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/codec_list.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_owner.h"
#include "writer/dialogs/dialog_resources.h"

namespace kvn::writer {

using namespace win32ui;

namespace {

constexpr UINT kGraphNotify = WM_APP + 1;
constexpr UINT kTickMs = 100;

std::string savedText(int seconds, int duration) {
  return "Saved: " + std::to_string(seconds) + " of " + std::to_string(duration) + " seconds";
}

}  // namespace

ProgressFigures progressFigures(int64_t position, int64_t positionBase, double duration,
                                bool running) {
  ProgressFigures figures;
  figures.duration = static_cast<int>(std::trunc(duration));
  double seconds = std::trunc(static_cast<double>(position) * 0.0000001 -
                              static_cast<double>(positionBase) * 0.0000001);
  if (running && seconds > duration) {
    seconds = std::trunc(duration * 0.985);
  }
  // Before the first sample of a range the graph may stand before its base.
  figures.seconds = seconds < 0 ? 0 : static_cast<int>(seconds);
  figures.percent =
      duration > 0 ? static_cast<int>(std::trunc(figures.seconds / duration * 100)) : 0;
  return figures;
}

ProgressDialog::ProgressDialog(const ProgressRun& run) : run_(run) {}

bool ProgressDialog::show() {
  DialogBoxParam(&writerResources(), MAKEINTRESOURCE(ids::kProgress), ownerWindow(run_.owner),
                 &ProgressDialog::dialogProc, reinterpret_cast<LPARAM>(this));
  if (run_.graph) {
    run_.graph->setNotifySink({});
  }
  return completed_;
}

media::Positioning* ProgressDialog::positions() const {
  if (run_.seeking != nullptr) {
    return run_.seeking;
  }
  return run_.graph.get();
}

INT_PTR ProgressDialog::dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<ProgressDialog*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
  }
  return self == nullptr ? FALSE : self->handle(msg, wParam, lParam);
}

INT_PTR ProgressDialog::handle(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (msg) {
    case WM_INITDIALOG:
      onInitDialog();
      return TRUE;
    case WM_TIMER:
      if (wParam == static_cast<WPARAM>(ids::kProgressTimer)) {
        onTimer();
      }
      return TRUE;
    case kGraphNotify:
      onGraphEvents();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        onButton();
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ProgressDialog::onInitDialog() {
  SetClassLongPtr(
      dialog_, GCLP_HICON,
      reinterpret_cast<LONG_PTR>(LoadIcon(&writerResources(), MAKEINTRESOURCE(ids::kProgramIcon))));
  completed_ = false;
  if (!run_.graph) {
    showNotSaved(media::kPointer);
    codec_list::reportMediaFailure(ownerWindow(run_.owner), media::kPointer);
    return;
  }
  // The sink runs on the graph's streaming thread: it only posts.
  HWND dialog = dialog_;
  run_.graph->setNotifySink([dialog] { PostMessage(dialog, kGraphNotify, 0, 0); });

  const int duration = static_cast<int>(std::trunc(run_.job_end - run_.job_begin));
  SendDlgItemMessage(dialog_, ids::kProgressBar, PBM_SETRANGE32, 0, duration);
  SetTimer(dialog_, ids::kProgressTimer, kTickMs, nullptr);

  const media::HResult hr = run_.graph->run();
  if (media::failed(hr)) {
    showNotSaved(hr);
    codec_list::reportMediaFailure(ownerWindow(run_.owner), hr);
    return;
  }
  running_ = true;
  SetDlgItemText(dialog_, IDOK, "Cancel");
  SetDlgItemText(dialog_, ids::kDestinationLabel, run_.destination.c_str());
  SetDlgItemText(dialog_, ids::kSavedLabel, savedText(0, duration).c_str());
  SetWindowText(dialog_, run_.step_title.c_str());
}

void ProgressDialog::onTimer() {
  media::Positioning* seeking = positions();
  int64_t position = 0;
  if (seeking == nullptr || media::failed(seeking->currentPosition(&position))) {
    return;  // the texts of the previous tick stand
  }
  showFigures(
      progressFigures(position, run_.position_base, run_.job_end - run_.job_begin, running_));
}

void ProgressDialog::showFigures(const ProgressFigures& figures) {
  SendDlgItemMessage(dialog_, ids::kProgressBar, PBM_SETPOS, static_cast<WPARAM>(figures.seconds),
                     0);
  SetDlgItemText(dialog_, ids::kSavedLabel, savedText(figures.seconds, figures.duration).c_str());
  SetDlgItemText(dialog_, ids::kPercentLabel,
                 (std::to_string(figures.percent) + "% complete").c_str());
}

void ProgressDialog::onGraphEvents() {
  if (!run_.graph) {
    return;
  }
  bool ended = false;
  bool failed = false;
  media::HResult failure = media::kFail;
  media::GraphEvent event;
  while (run_.graph->getEvent(&event, 0) == media::kOk) {
    if (event.code == media::kEventComplete || event.code == media::kEventUserAbort ||
        event.code == media::kEventErrorAbort) {
      ended = true;
      if (event.code == media::kEventErrorAbort) {
        failed = true;
        failure = static_cast<media::HResult>(event.param1);
      }
    }
  }
  if (!ended || completed_) {
    return;
  }
  stopGraph();
  completed_ = true;
  SetDlgItemText(dialog_, IDOK, "Done");
  if (failed) {
    // The output is not whole: the last figures stand, and the dialog says it was not saved.
    showNotSaved(media::failed(failure) ? failure : media::kFail);
    return;
  }
  const int duration = static_cast<int>(std::trunc(run_.job_end - run_.job_begin));
  SendDlgItemMessage(dialog_, ids::kProgressBar, PBM_SETPOS, static_cast<WPARAM>(duration), 0);
  SetDlgItemText(dialog_, ids::kSavedLabel, savedText(duration, duration).c_str());
  SetDlgItemText(dialog_, ids::kPercentLabel, "100% complete");
  if (run_.auto_close) {
    EndDialog(dialog_, IDOK);
  }
}

void ProgressDialog::showNotSaved(media::HResult why) {
  SetDlgItemText(dialog_, ids::kSavedLabel, ("Not saved: " + media::errorText(why)).c_str());
  SetDlgItemText(dialog_, ids::kPercentLabel, "Failed");
}

void ProgressDialog::stopGraph() {
  if (running_) {
    run_.graph->stop();
    running_ = false;
  }
  run_.graph->setNotifySink({});
  KillTimer(dialog_, ids::kProgressTimer);
}

void ProgressDialog::onButton() {
  if (run_.graph) {
    stopGraph();
  }
  EndDialog(dialog_, running_ ? IDCANCEL : IDOK);
}

}  // namespace kvn::writer
