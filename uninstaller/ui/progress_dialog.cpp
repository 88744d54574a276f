#include "uninstaller/ui/progress_dialog.h"

#include <chrono>
#include <string>

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/removal_messages.h"
#include "uninstaller/ui/details_dialog.h"
#include "uninstaller/ui/main_window.h"
#include "uninstaller/ui/resources.h"

namespace kvn::uninstaller {

namespace ui = kvn::win32ui;
using namespace std::chrono_literals;

ProgressDialog::ProgressDialog(AppModel* model, ui::HWND dialog, RemoveThread::Options removal)
    : DialogHandler(model),
      introduction_(dialog, kMainText),
      status_(dialog, kStatusText),
      progressBar_(dialog, kProgressBar),
      ok_(dialog, kProgressOk),
      details_(dialog, kDetailsButton),
      ticks_{{dialog, kFirstTick},     {dialog, kFirstTick + 1}, {dialog, kFirstTick + 2},
             {dialog, kFirstTick + 3}, {dialog, kFirstTick + 4}, {dialog, kFirstTick + 5}},
      removalOptions_(std::move(removal)) {}

ProgressDialog::~ProgressDialog() {
  // The dialog ends only after the removal has reported its end; its last steps are moments
  // away, and they still use the target.
  if (started_ && removal_) {
    removal_->WaitForEnd(60s);
  }
}

bool ProgressDialog::OnInitDialog(ui::HWND dialog) {
  ui::SetWindowText(dialog, GetText(1201).c_str());
  std::string introduction = GetText(1202);
  SubstituteArg(introduction, model->title);
  ui::SetWindowText(introduction_.handle, introduction.c_str());

  ui::SetWindowText(status_.handle, "");
  for (const DlgItem& tick : ticks_) {
    ui::ShowWindow(tick.handle, ui::SW_HIDE);
  }
  ui::EnableWindow(ok_.handle, ui::FALSE);
  ui::EnableWindow(details_.handle, ui::FALSE);

  CenterOnDesktop(dialog);

  target_ =
      std::make_unique<WindowProgressTarget>(dialog, progressBar_.handle, UninstallerInstance());
  removal_ = std::make_unique<RemoveThread>(target_.get(), model, removalOptions_);
  removal_->Start();
  started_ = true;
  ui::SetTimer(dialog, kWatchTimer, 500, nullptr);
  return true;
}

bool ProgressDialog::OnCommand(ui::HWND dialog, int id, int code) {
  if (id == kDetailsButton) {
    DialogFactoryFor<DetailsDialog> factory(model);
    RunDialog(kDetailsDialog, nullptr, factory);
    return false;
  }
  if (id == IDM_SETSTEP) {
    ui::SendMessage(progressBar_.handle, ui::PBM_SETSTEP, static_cast<ui::WPARAM>(code), 0);
    return true;
  }
  if (id >= IDM_TICK_SHARED && id <= IDM_TICK_REGISTRY) {
    ui::ShowWindow(ticks_[id - IDM_TICK_SHARED].handle, ui::SW_SHOW);
    return true;
  }
  if (id == IDM_DONE) {
    Finish(dialog);
    return true;
  }
  if (id == kProgressOk) {
    ui::EndDialog(dialog, IDM_CLOSE);
    return true;
  }
  return false;
}

void ProgressDialog::OnTimer(ui::HWND dialog, ui::UINT_PTR timer) {
  if (timer != kWatchTimer || done_ || !removal_ || !removal_->WaitForEnd(0ms)) {
    return;
  }
  // IDM_DONE is posted before the thread ends, so it comes before the next timer message;
  // if it has not come by then, it never will.
  if (endSeen_) {
    Finish(dialog);
  } else {
    endSeen_ = true;
  }
}

void ProgressDialog::Finish(ui::HWND dialog) {
  if (done_) {
    return;
  }
  done_ = true;
  ui::KillTimer(dialog, kWatchTimer);
  if (!model->leftovers.empty()) {
    ui::EnableWindow(details_.handle, ui::TRUE);
  }
  std::string status;
  if (!removal_->Completed()) {
    const std::string reason = removal_->FailureReason();
    status = std::string(kRemovalStoppedText) + (reason.empty() ? "." : ": " + reason + ".");
  } else {
    status = GetText(model->leftovers.empty() ? 1204 : 1203);
  }
  ui::SetWindowText(status_.handle, status.c_str());
  ui::EnableWindow(ok_.handle, ui::TRUE);
}

}  // namespace kvn::uninstaller
