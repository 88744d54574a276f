#pragma once
// The user's folders as the XDG base-directory rules name them. A variable counts only when it
// holds an absolute path; otherwise its default below the home folder is used:
//   data home    $XDG_DATA_HOME, else ~/.local/share
//   config home  $XDG_CONFIG_HOME, else ~/.config
// The home folder is $HOME when absolute, else the user's entry in the user database. Nothing
// here creates a folder.
#include <filesystem>

namespace kvn::desktop {

std::filesystem::path homeFolder();
std::filesystem::path dataHome();
std::filesystem::path configHome();

// Where the desktop looks for the user's own application entries, autostart entries and
// choices of default applications.
std::filesystem::path applicationsFolder();  // <data home>/applications
std::filesystem::path autostartFolder();     // <config home>/autostart
std::filesystem::path mimeAppsListFile();    // <config home>/mimeapps.list

}  // namespace kvn::desktop
