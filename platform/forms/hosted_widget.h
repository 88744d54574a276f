#pragma once
// HostedWidget: any Qt widget placed on a form as a control, at twips geometry like the others
// (the media player control is one). The control takes the widget over; the widget handles its
// own input and events.
#include <string>

#include "platform/forms/control.h"

namespace kvn::forms {

class HostedWidget : public Control {
 public:
  HostedWidget(Host host, std::string name, QWidget* widget, int index = -1);

  QWidget* hosted() const { return widget(); }
};

}  // namespace kvn::forms
