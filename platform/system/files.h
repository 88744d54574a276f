#pragma once
// File and folder services of the platform: where the program lives, the temporary folder,
// and the file operations the player, the writer and the uninstaller make. Paths are native
// Linux paths in UTF-8. Every operation returns a Win32 error code (error_codes.h) and sets
// the thread's last error when it fails:
//   2 file not found (the last component is missing), 3 path not found (a folder on the way
//   is missing or is not a folder), 5 access denied (no permission, or the path names a
//   folder where a file is expected), 80 file exists (copy/move refusing to replace),
//   145 folder not empty, 183 already exists (create a folder that exists).
#include <filesystem>
#include <string>

#include "platform/system/error_codes.h"

namespace kvn::system {

// The full path of the running program file (/proc/self/exe); empty if it cannot be read.
std::filesystem::path programFile();
// The folder that holds the running program file, without a trailing separator.
std::filesystem::path programFolder();

// The temporary folder: TMPDIR when set and naming a folder, else /tmp. The text always ends
// with "/", as callers append file names to it directly.
std::string temporaryFolder();

// True when the path names an existing file or folder (symbolic links followed).
bool fileExists(const std::filesystem::path& path);
// True when the path names an existing folder.
bool folderExists(const std::filesystem::path& path);

// Deletes one file (never a folder: a folder gives 5).
ErrorCode deleteFile(const std::filesystem::path& path);

// Copies the bytes and the permission bits of a file. With failIfExists an existing target
// gives 80 and is left alone; otherwise it is replaced. The copy is written beside the target
// and renamed over it, so a failed copy never leaves a half-written target.
ErrorCode copyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   bool failIfExists);

// Flags of moveFile (values as the original platform numbers them).
enum MoveFlags : unsigned {
  kMoveReplaceExisting = 0x1,  // an existing target file is replaced (else 80)
  kMoveCopyAllowed = 0x2,      // across file systems: copy, then delete the source (else 17)
};
// Renames or moves a file or folder. Without kMoveReplaceExisting an existing target gives 80.
ErrorCode moveFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   unsigned flags = kMoveCopyAllowed);

// Creates one folder (its parent must exist: else 3; an existing one gives 183).
ErrorCode createFolder(const std::filesystem::path& path);
// Removes one empty folder: 145 when it holds anything, 267 when the path is not a folder.
ErrorCode removeFolder(const std::filesystem::path& path);

// Makes a unique temporary file name in `folder`: the folder, `prefix` (its first three
// characters), four hexadecimal digits and ".tmp". With unique == 0 the digits are chosen so
// that the file does not exist yet, and the empty file is created (so the name stays taken);
// otherwise the name is formed from the low 16 bits of `unique` and no file is created.
// The result is written to `name`. 3 when the folder does not exist.
ErrorCode uniqueTemporaryFileName(const std::filesystem::path& folder, std::string_view prefix,
                                  unsigned unique, std::filesystem::path& name);

}  // namespace kvn::system
