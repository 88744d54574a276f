#include "platform/forms/tray_icon.h"

#include <QSystemTrayIcon>

#include "platform/forms/form.h"
#include "platform/forms/window_messages.h"

namespace kvn::forms {

TrayIcon::TrayIcon(Form& owner) : owner_(owner) {}

TrayIcon::~TrayIcon() {
  if (icon_) {
    icon_->hide();
  }
}

bool TrayIcon::available() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::shown() const {
  return icon_ && icon_->isVisible();
}

bool TrayIcon::ShellNotifyIcon(int mode, const QIcon& icon, const std::string& tip) {
  switch (mode) {
    case NIM_ADD:
    case NIM_MODIFY: {
      if (mode == NIM_ADD && icon_) {
        return false;  // added already
      }
      if (mode == NIM_MODIFY && !icon_) {
        return false;
      }
      if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                         [this](QSystemTrayIcon::ActivationReason reason) {
                           switch (reason) {
                             case QSystemTrayIcon::Trigger:
                               deliver(WM_LBUTTONUP);
                               break;
                             case QSystemTrayIcon::Context:
                               deliver(WM_RBUTTONUP);
                               break;
                             case QSystemTrayIcon::DoubleClick:
                               deliver(0x0203);  // WM_LBUTTONDBLCLK
                               break;
                             default:
                               break;
                           }
                         });
      }
      tip_ = tip.substr(0, kTrayTipLength);
      icon_->setIcon(icon);
      icon_->setToolTip(QString::fromStdString(tip_));
      icon_->show();
      return available();
    }
    case NIM_DELETE:
      if (!icon_) {
        return false;
      }
      icon_->hide();
      icon_.reset();
      tip_.clear();
      return available();
    default:
      return false;
  }
}

void TrayIcon::deliver(int mouseMessage) {
  owner_.Form_MouseMove(0, 0, static_cast<float>(mouseMessage * TwipsPerPixelX()), 0);
}

}  // namespace kvn::forms
