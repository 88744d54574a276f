#pragma once
// ModalBlock: while a form is shown modal, the process's other forms take no input. Presses,
// releases, moves, the wheel, keys, drops and the window manager's close on them are dropped,
// and a press on one brings the modal form to the front instead. Only forms are blocked: windows
// that are not forms (the tray icon, pop-up menus, message boxes) keep their input, so a click
// on the tray icon still reaches its form while a dialog is open. The form shown modal last
// blocks every other form (an earlier modal one too), except the forms it owns.
#include <QObject>

namespace kvn::forms::detail {

class ModalBlock : public QObject {
 public:
  static ModalBlock& instance();
  // Starts watching the process's input (forms do it as they are made).
  void install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ModalBlock() = default;
  bool installed_ = false;
};

}  // namespace kvn::forms::detail
