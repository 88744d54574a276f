#include "platform/forms/hosted_widget.h"

namespace kvn::forms {

HostedWidget::HostedWidget(Host host, std::string name, QWidget* widget, int index)
    : Control(host, std::move(name), index) {
  widget->setParent(host.surface());
  attach(widget);
}

}  // namespace kvn::forms
