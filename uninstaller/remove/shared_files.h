#pragma once
// Shared files: files that several installations may use are counted in the registry's
// shared-file reference counts, HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs",
// one REG_DWORD value per file, named by the file's path exactly as the setup log gives it.
// A file is removed only when its count drops to zero and the user agrees (remove_thread.h
// runs the pass and asks).
//
// Files that cannot be deleted now are deleted at the next start of the system instead: this
// platform counts as the NT family, whose delayed move is the pending-operations list
// (pending_file_operations.h). The 9x family's way, a line in the [Rename] section of
// WinInit.Ini in the Windows folder, is kept for ScheduleDeleteOnReboot when the list cannot
// be written.
//
// Paths given here are the log's paths (native_path.h maps them), except for
// ScheduleDeleteOnReboot, which takes native paths.
#include <cstdint>
#include <string>

namespace kvn::uninstaller {

inline constexpr const char* kSharedDllsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Results of the shared-file question (the buttons' ids).
inline constexpr int kSharedFileYes = 1059;
inline constexpr int kSharedFileNo = 1060;
inline constexpr int kSharedFileYesToAll = 1061;
inline constexpr int kSharedFileNoToAll = 1062;

// Stateless; one is made for each pass.
class SharedFileOps {
 public:
  // -1 when the key cannot be opened for query and set or the value cannot be read as 4 bytes;
  // otherwise the count after the decrement (a count of 0 stays 0; it is read as signed).
  std::int32_t DecrementCount(const std::string& path) const;
  // Removes the count value of the file.
  void DeleteCount(const std::string& path) const;
  // Deletes the file now or, when that fails, schedules it for deletion at the next start. A
  // file that is not there at all is not scheduled. A path that names nothing here is skipped.
  void DeleteFileOrSchedule(const std::string& path) const;
  // Adds "destination=source" ("NUL" when no destination is given) as the first line of the
  // [Rename] section of WinInit.Ini in the Windows folder, creating the file or the section
  // (at its end) when missing. False when the file cannot be opened or written.
  bool WinInitAddRename(const std::string& source, const std::string& destination = "") const;
};

// Whether the log's path names an existing file or folder.
bool FileExists(const std::string& path);

// The deferred move (or, with no destination, deletion) of one native path at the next start:
// the pending-operations list, else a WinInit.Ini line. False when neither could be written.
bool ScheduleDeleteOnReboot(const std::string& path, const std::string& destination = "");

// Splits at the last backslash (or slash): the folder without that separator, and the name.
// Without any separator the folder is empty and the name is the whole path.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// The shared-file question for one file: text 1302 with "%1" = the file name and "%2" = its
// folder.
std::string SharedFilePromptText(const std::string& path);

}  // namespace kvn::uninstaller
