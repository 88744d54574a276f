#pragma once
// How the setup log's paths name files here. The log records the paths the installer wrote,
// in the Windows form ("C:\Program Files\Korvane\kvn.exe") or already native ("/opt/korvane").
//
//   - "X:\rest" or "X:/rest" (any drive letter; "X:rest" and "X:" alike): the drive root, then
//     the rest. The drive root is $KORVANE_DRIVE_ROOT when set, else "/". Every drive letter
//     maps to that same root.
//   - "\rest" (rooted on the current drive): the drive root, then the rest.
//   - "/rest": a native path, used as it stands.
//   - anything else: a relative path, relative to the current folder.
//   - "\\server\share..." (network paths): not mapped.
// Backslashes and slashes both separate names; empty names and "." are dropped; ".." takes
// the name before it away but never climbs above the root (as "C:\..\x" is "C:\x"), so a log
// cannot reach outside the drive root. A mapped path never ends in a separator.
//
// The Windows folder (where WinInit.Ini lives) is $KORVANE_WINDOWS_FOLDER when set, else the
// mapping of "C:\Windows".
#include <optional>
#include <string>
#include <string_view>

namespace kvn::uninstaller {

std::optional<std::string> NativePath(std::string_view logPath);

std::string DriveRoot();
std::string WindowsFolder();

}  // namespace kvn::uninstaller
