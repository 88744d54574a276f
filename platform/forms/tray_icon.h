#pragma once
// TrayIcon: a form's icon in the system tray, added, changed and deleted with the tray call's
// modes (NIM_ADD, NIM_MODIFY, NIM_DELETE). Mouse releases on the icon reach the owning form as
// its callback message, WM_MOUSEMOVE: Form_MouseMove runs with X = the mouse message times
// TwipsPerPixelX (WM_LBUTTONUP 514 for a left click, WM_RBUTTONUP 517 for a right click,
// WM_LBUTTONDBLCLK 515 for a double-click) and Button, Shift and Y 0. Without a tray (no tray
// host, the offscreen platform) the calls fail and the form goes on working without an icon.
#include <memory>
#include <string>

#include <QIcon>

class QSystemTrayIcon;

namespace kvn::forms {

class Form;

inline constexpr int NIM_ADD = 0;
inline constexpr int NIM_MODIFY = 1;
inline constexpr int NIM_DELETE = 2;
inline constexpr int kTrayTipLength = 63;  // longer tips are cut

class TrayIcon {
 public:
  explicit TrayIcon(Form& owner);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The tray call: true when the tray took the request.
  bool ShellNotifyIcon(int mode, const QIcon& icon, const std::string& tip);
  bool shown() const;
  std::string tip() const { return tip_; }
  // Whether this session has a tray at all.
  static bool available();

  // Delivers a mouse message of the icon to the form, as a click on the icon does.
  void deliver(int mouseMessage);
  QSystemTrayIcon* qtIcon() const { return icon_.get(); }

 private:
  Form& owner_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  std::string tip_;
};

}  // namespace kvn::forms
