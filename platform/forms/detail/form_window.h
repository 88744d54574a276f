#pragma once
// FormWindow: the top-level widget of a form (its client area). It reports closing through the
// close box, activation and resizes to its form.
#include <QCloseEvent>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {
class Form;
}

namespace kvn::forms::detail {

class FormWindow : public Surface {
 public:
  explicit FormWindow(Form& form);

  Form& form() const { return form_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  Form& form_;
};

}  // namespace kvn::forms::detail
