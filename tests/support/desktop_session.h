#pragma once
// DesktopSession: a private X server (Xvfb on a display it picks itself) with a small window
// manager (openbox) and, when asked, a system tray host (trayer), for the tests of what only a
// real desktop shows: stacking of top-most windows, full screen, a window's buttons, the tray.
// The test main of such tests starts one before its QApplication (see test_main_desktop.cpp);
// where the programs are missing or will not start, the tests skip. Processes it started end
// with it.
#include <sys/types.h>
#include <string>
#include <vector>

class QWidget;

namespace kvn::test {

class DesktopSession {
 public:
  DesktopSession() = default;
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // Starts the X server and the window manager; false (with the reason) when either cannot.
  bool start(std::string* why);
  // Starts the tray host (once the application is up, it may take a moment to appear).
  bool startTray();
  void stopTray();
  // ":N", once started.
  const std::string& display() const { return display_; }
  // Runs a command line with DISPLAY set to this session; its exit status and output.
  int run(const std::string& commandLine, std::string* output = nullptr) const;
  // A property of a window as xprop prints it ("" when it cannot be read).
  std::string windowProperty(unsigned long windowId, const std::string& name) const;

 private:
  pid_t spawn(const std::vector<std::string>& argv, int keepFd = -1);

  std::string display_;
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  pid_t tray_ = 0;
};

// Whether the screen shows a top-level window as it paints itself (no other window over it, its
// contents drawn): most points of a grid over its client area agree.
bool showsItsOwnPicture(QWidget& window);
// Saves what the screen shows of a top-level window, the window manager's frame included, as
// <name>.png beside the other test pictures, once the screen shows it painted (waited for with a
// bound); the path of the file.
std::string saveFramePicture(QWidget& window, const std::string& name);

// The session of this test process, or null where none runs (the tests then skip).
DesktopSession* desktopSession();
void setDesktopSession(DesktopSession* session);

}  // namespace kvn::test
