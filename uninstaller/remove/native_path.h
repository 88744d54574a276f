#pragma once
// How the setup log's paths name files here. The log records the paths the installer wrote,
// in the Windows form ("C:\Program Files\Korvane\kvn.exe").
//
// Each drive letter has a folder of its own: $KORVANE_DRIVE_<letter> (upper case, e.g.
// KORVANE_DRIVE_D) when set; for C: else $KORVANE_DRIVE_ROOT, else "/". Any other letter
// without its setting has no folder, and its paths name nothing here.
//
// A full Windows path is a drive letter, ":", a backslash (or slash) and the names, separated
// by backslashes or slashes. Empty names and "." are dropped; ".." takes the name before it
// away but never climbs above the drive (as "C:\..\x" is "C:\x"). A name holding a control
// character or one of < > : " | ? * is no Windows name, so such a path is none. This is the
// only form of path that the removal touches (drive_entries.h).
//
// NativePath maps the paths of programs to run and libraries to load, where running or
// loading is the job, so it is more lenient: besides full Windows paths it maps "X:rest" and
// "\rest" (rooted on drive C:) below the drive's folder, keeps native paths ("/opt/korvane")
// as they stand and relative paths relative to the current folder; network paths
// ("\\server\share") and letters without a folder name nothing. A mapped path never ends in a
// separator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvn::uninstaller {

struct WindowsPath {
  char drive = 'C';                // upper case
  std::vector<std::string> names;  // below the drive, ".." and "." resolved
};

std::optional<WindowsPath> ParseWindowsPath(std::string_view logPath);
// "c:\a\b": the path in lower case (ASCII letters), for telling whether two log paths name
// one file.
std::string ComparablePath(const WindowsPath& path);

// The folder of a drive letter (either case); none when the letter has no folder.
std::optional<std::string> DriveFolder(char letter);

std::optional<std::string> NativePath(std::string_view logPath);

}  // namespace kvn::uninstaller
