#pragma once
// MainApp: the player's start-up object. Its initialiser does all start-up work, once per
// process, in this order: hand over from a running copy (the first top-level window of class
// "ThunderRT6FormDC" with an empty title gets WM_KEYUP with key 232 and closes both of its
// windows before the call returns), read startup.cfg (in the settings folder,
// settings_folder.h), then either load both windows (shown, or
// hidden for the command line "/START") or, on a first start, write "0" and load nothing.
#include <filesystem>
#include <functional>
#include <string>

namespace kvn::player {

inline constexpr char kPlayerWindowClass[] = "ThunderRT6FormDC";
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr int kQuitKey = 232;
inline constexpr char kHiddenStartArgument[] = "/START";

// What start-up did, for the program's main and for tests.
enum class StartOutcome { shown, loaded_hidden, first_start, marker_unwritable };

class MainApp {
 public:
  struct Hooks {
    // Finds a running player and sends it the quit key; waits until it has handled it.
    std::function<void()> handOver;
    // Loads the video window then the control window; `hidden` loads them without showing.
    std::function<void(bool hidden)> loadWindows;
  };

  // Runs the start-up sequence (Class_Initialize).
  MainApp(const std::string& commandLine, const std::filesystem::path& settingsFolder, Hooks hooks);
  MainApp(const MainApp&) = delete;
  MainApp& operator=(const MainApp&) = delete;

  StartOutcome outcome() const { return outcome_; }

 private:
  void Class_Initialize(const std::string& commandLine, const std::filesystem::path& folder);

  Hooks hooks_;
  StartOutcome outcome_ = StartOutcome::first_start;
};

// The player's hand-over to a running copy through the window directory.
void handOverToRunningPlayer();

}  // namespace kvn::player
