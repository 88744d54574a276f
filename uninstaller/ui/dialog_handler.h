#pragma once
// The uninstaller's modal dialogs. Every dialog runs with DialogRouter as its procedure and a
// DialogFactory as its creation parameter; at WM_INITDIALOG the router has the factory make
// the dialog's DialogHandler, binds it through the dialog's user data and from then on turns
// the dialog's messages into calls of the handler:
//
//   any number >= WM_USER  OnCommand(low word of wParam, high word); handled when it answers
//                          true, else treated as below
//   WM_INITDIALOG          creates and binds the handler, then OnInitDialog
//   WM_COMMAND             OnCommand(low word of wParam, high word of wParam)
//   WM_NOTIFY              OnNotify(wParam, lParam)
//   WM_TIMER               OnTimer(timer id)
//   WM_DESTROY             OnDestroy, then the handler is deleted and unbound
//
// A handler answering false leaves the message to the dialog's default handling. A handler
// never outlives its dialog; a factory lives on its caller's stack for the modal run.
//
// An error raised while the handler is made or starts (OnInitDialog) ends the dialog at once
// with -1 and is kept in the factory; RunDialog raises it again once the dialog is gone, so it
// reaches the entry point's error report with the dialog cleanly taken down.
#include <exception>

#include "platform/win32ui/types.h"

namespace kvn::uninstaller {

class AppModel;

class DialogHandler {
 public:
  explicit DialogHandler(AppModel* appModel) : model(appModel) {}
  virtual ~DialogHandler() = default;
  DialogHandler(const DialogHandler&) = delete;
  DialogHandler& operator=(const DialogHandler&) = delete;

  virtual bool OnInitDialog(win32ui::HWND dialog) = 0;
  virtual bool OnCommand(win32ui::HWND dialog, int id, int code) = 0;
  virtual bool OnNotify(win32ui::HWND dialog, win32ui::WPARAM wParam, win32ui::LPARAM lParam) = 0;
  virtual void OnDestroy(win32ui::HWND dialog) { (void)dialog; }
  virtual void OnTimer(win32ui::HWND dialog, win32ui::UINT_PTR timer) {
    (void)dialog;
    (void)timer;
  }

  // Moves the window to the middle of the desktop, keeping its size and Z order, inactive.
  static void CenterOnDesktop(win32ui::HWND window);

  AppModel* model;
};

class DialogFactory {
 public:
  explicit DialogFactory(AppModel* appModel) : model(appModel) {}
  virtual ~DialogFactory() = default;
  // A new handler for the dialog, holding `model`; the router owns it.
  virtual DialogHandler* Create(win32ui::HWND dialog) = 0;

  AppModel* model;
  std::exception_ptr error;  // what was raised while the dialog started
};

// The factory of a handler constructed from (model, dialog).
template <typename Handler>
class DialogFactoryFor : public DialogFactory {
 public:
  using DialogFactory::DialogFactory;
  DialogHandler* Create(win32ui::HWND dialog) override { return new Handler(model, dialog); }
};

// One control of a dialog, looked up by its id; made with enabled = false it also disables
// the control.
class DlgItem {
 public:
  DlgItem(win32ui::HWND dialog, int id, bool enabled = true);

  win32ui::HWND handle;
};

win32ui::INT_PTR DialogRouter(win32ui::HWND dialog, win32ui::UINT message, win32ui::WPARAM wParam,
                              win32ui::LPARAM lParam);

// Runs the dialog template `id` of the uninstaller's resources modally with DialogRouter and
// the factory; answers the dialog's end code (-1 when it could not be shown). Raises again
// what was raised while the dialog started.
win32ui::INT_PTR RunDialog(int id, win32ui::HWND owner, DialogFactory& factory);

}  // namespace kvn::uninstaller
