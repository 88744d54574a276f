#pragma once
// MainWindows: the player's two main windows as start-up loads them: the video window Form1 and
// the control window Form4, on a wizard object created by its class name "KVN.CWizard".
//
// A shown start shows the video window first (so that it is the active window and takes its
// default geometry before the control window loads), loads the control window and shows it. A
// hidden start ("/START") loads both without showing them; the tray icon is then the way back
// to them. Where the desktop has no tray at that moment, they are shown minimised instead, so
// that the user can reach them from the taskbar.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/mediaplayer/playback_backend.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"

namespace kvn::player {

struct MainWindowsSetup {
  std::filesystem::path programFolder;
  std::filesystem::path settingsFolder;  // empty: the program folder
  std::string commandLine;
  // The video window's playback backend; none: libmpv.
  std::unique_ptr<mediaplayer::PlaybackBackend> backend;
  // Creates the wizard object; none: by its class name "KVN.CWizard".
  std::function<com::DispatchPtr()> createWizard;
  std::function<void()> unloadWizardWindow;
  std::function<void()> unloaded;
};

class MainWindows {
 public:
  explicit MainWindows(MainWindowsSetup setup);
  ~MainWindows();
  MainWindows(const MainWindows&) = delete;
  MainWindows& operator=(const MainWindows&) = delete;

  // Loads both windows, shown or hidden; false when the control window's load stopped (no
  // wizard object), in which case the video window is unloaded again.
  bool load(bool hidden);

  // Quits the player as its quit key does, when the control window is still loaded.
  void quit();

  Form1& videoWindow() { return *form1_; }
  Form4& controlWindow() { return *form4_; }

 private:
  std::unique_ptr<Form1> form1_;
  std::unique_ptr<Form4> form4_;
};

}  // namespace kvn::player
