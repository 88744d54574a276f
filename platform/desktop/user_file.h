#pragma once
// Files in the user's own desktop folders (xdg_folders.h), written whole or removed. Only a
// path inside the data home or the config home is touched; any other path is refused, so this
// layer never writes outside the user's folders.
//
// writeUserFile writes a new temporary file beside the target, flushes it to disk and renames it
// over the target: a reader sees the old file or the new one, never a part of either, and a
// failed write leaves the target as it was and no temporary file behind. Missing folders on the
// way are created with mode 0700, as the base-directory rules ask. A symbolic link in the
// target's place is replaced by the file, not followed.
//
// Both answer false on failure (errno tells why; EPERM for a path outside the user's folders).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kvn::desktop {

bool isInsideUserFolders(const std::filesystem::path& file);

bool writeUserFile(const std::filesystem::path& file, std::string_view contents,
                   mode_t mode = 0644);
// Makes a folder of the user's folders, with the missing folders on the way (mode 0700); true
// when it is there afterwards.
bool makeUserFolder(const std::filesystem::path& folder);
// True when the file is gone afterwards (also when it was never there).
bool removeUserFile(const std::filesystem::path& file);

// Reads a whole file (any file); false when it cannot be read.
bool readWholeFile(const std::filesystem::path& file, std::string& contents);

}  // namespace kvn::desktop
