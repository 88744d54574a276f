#include "tests/support/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/fixture_clips.h"
#include "tests/support/test_environment.h"

extern char** environ;

namespace kvn::test {
namespace {

DesktopSession* current = nullptr;

void end(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
  }
  pid = 0;
}

bool onPath(const char* program) {
  return runCommand(std::string("command -v ") + program + " >/dev/null 2>&1") == 0;
}

}  // namespace

DesktopSession* desktopSession() {
  return current;
}
void setDesktopSession(DesktopSession* session) {
  current = session;
}

DesktopSession::~DesktopSession() {
  end(tray_);
  end(windowManager_);
  end(server_);
}

pid_t DesktopSession::spawn(const std::vector<std::string>& argv, int keepFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devnull, 0);
  posix_spawn_file_actions_adddup2(&actions, devnull, 1);
  posix_spawn_file_actions_adddup2(&actions, devnull, 2);
  if (keepFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(devnull);
  return failed ? 0 : pid;
}

bool DesktopSession::start(std::string* why) {
  for (const char* program : {"Xvfb", "openbox", "xprop"}) {
    if (!onPath(program)) {
      *why = std::string(program) + " is not installed";
      return false;
    }
  }
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) {
    *why = "no pipe";
    return false;
  }
  // The server writes the number of the display it found free to descriptor 3.
  server_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  pipe[1]);
  ::close(pipe[1]);
  std::string number;
  pollfd wait{pipe[0], POLLIN, 0};
  while (server_ > 0 && ::poll(&wait, 1, 20000) == 1) {
    char c = 0;
    if (::read(pipe[0], &c, 1) != 1 || c == '\n') {
      break;
    }
    number += c;
  }
  ::close(pipe[0]);
  if (number.empty()) {
    *why = "the X server did not start";
    return false;
  }
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  windowManager_ = spawn({"openbox", "--sm-disable"});
  // The window manager is there once it names its check window on the root window.
  for (int i = 0; i < 500; ++i) {
    std::string answer;
    if (run("xprop -root _NET_SUPPORTING_WM_CHECK", &answer) == 0 &&
        answer.find("window id") != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *why = "the window manager did not start";
  return false;
}

bool DesktopSession::startTray() {
  if (tray_ > 0) {
    return true;
  }
  if (!onPath("trayer")) {
    return false;
  }
  tray_ = spawn({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                 "--width", "120", "--height", "28", "--SetDockType", "true"});
  return tray_ > 0;
}

void DesktopSession::stopTray() {
  end(tray_);
}

int DesktopSession::run(const std::string& commandLine, std::string* output) const {
  return runCommand("DISPLAY=" + display_ + " " + commandLine, output);
}

std::string DesktopSession::windowProperty(unsigned long windowId, const std::string& name) const {
  std::string out;
  if (run("xprop -id " + std::to_string(windowId) + " " + name, &out) != 0) {
    return "";
  }
  return out;
}

bool showsItsOwnPicture(QWidget& window) {
  const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  int same = 0, all = 0;
  for (int y = own.height() / 8; y < own.height(); y += std::max(1, own.height() / 4)) {
    for (int x = own.width() / 8; x < own.width(); x += std::max(1, own.width() / 4)) {
      const QPoint at = origin + QPoint(x, y);
      if (!shown.rect().contains(at)) {
        continue;
      }
      ++all;
      same += own.pixel(x, y) == shown.pixel(at) ? 1 : 0;
    }
  }
  return all > 0 && same * 10 >= all * 9;
}

std::string saveFramePicture(QWidget& window, const std::string& name) {
  // A picture for a person to look at: taken once the screen shows the window painted, or
  // after a generous while as it is then.
  [[maybe_unused]] const bool painted =
      QTest::qWaitFor([&] { return showsItsOwnPicture(window); }, 5000);
  const auto folder = programFolder().parent_path() / "test-pictures";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (name + ".png")).string();
  const QRect frame = window.frameGeometry();
  QGuiApplication::primaryScreen()
      ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
      .save(QString::fromStdString(file));
  return file;
}

}  // namespace kvn::test
