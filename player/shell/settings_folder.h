#pragma once
// Where the player keeps its settings files (startup.cfg, options.cfg, playlist.cfg, flag.txt,
// status.txt): in the program folder when the user may write there, else in a folder of the
// user's own, <config home>/korvane (xdg_folders.h), made on first use. That folder starts with
// a copy of the program folder's startup.cfg, so the marker an installation ships counts for
// every user. The skins and the help page stay in the program folder.
#include <filesystem>

namespace kvn::player {

std::filesystem::path settingsFolder(const std::filesystem::path& programFolder);

// The choice itself, for a program folder the user may or may not write to.
std::filesystem::path settingsFolder(const std::filesystem::path& programFolder,
                                     bool programFolderWritable);

}  // namespace kvn::player
