#pragma once
// Inside the window layer: the Qt dialog that draws a dialog window. Esc, Enter and the close box
// become the dialog's commands (see dialog.h); Qt's own accept / reject handling is not used.
#include <QDialog>

#include "platform/win32ui/types.h"

namespace kvn::win32ui::detail {

class DialogWidget : public QDialog {
 public:
  DialogWidget(HWND dialog, QWidget* parent);
  void reject() override {}

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  HWND dialog_;
};

// What Enter does in a dialog: the focused push button, else the default button (or IDOK).
void pressDefaultButton(HWND dialog);
// What Esc does in a dialog.
void pressCancel(HWND dialog);

}  // namespace kvn::win32ui::detail
