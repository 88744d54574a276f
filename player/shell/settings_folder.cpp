#include "player/shell/settings_folder.h"

#include <unistd.h>

#include <string>

#include "platform/desktop/user_file.h"
#include "platform/desktop/xdg_folders.h"
#include "player/shell/startup_marker.h"

namespace kvn::player {

std::filesystem::path settingsFolder(const std::filesystem::path& programFolder) {
  return settingsFolder(programFolder, ::access(programFolder.c_str(), W_OK | X_OK) == 0);
}

std::filesystem::path settingsFolder(const std::filesystem::path& programFolder,
                                     bool programFolderWritable) {
  if (programFolderWritable) {
    return programFolder;
  }
  const std::filesystem::path folder = desktop::configHome() / "korvane";
  desktop::makeUserFolder(folder);
  const std::filesystem::path marker = folder / kStartupMarkerName;
  std::string shipped;
  std::error_code error;
  if (!std::filesystem::exists(marker, error) && !error &&
      desktop::readWholeFile(programFolder / kStartupMarkerName, shipped)) {
    desktop::writeUserFile(marker, shipped);
  }
  return folder;
}

}  // namespace kvn::player
