#pragma once
// Shared files: files that several installations may use are counted in the registry's
// shared-file reference counts, HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs",
// one REG_DWORD value per file, named by the file's path exactly as the setup log gives it.
// A file is removed only when its count drops to zero and the user agrees (remove_thread.h
// runs the pass and asks).
//
// Files that cannot be deleted now are deleted at the next start of the system instead: this
// platform counts as the NT family, whose delayed move is the pending-operations list
// (pending_file_operations.h). A deferral that cannot be recorded there is a failure that the
// caller reports; nothing else is written in its place (the 9x family's WinInit.Ini is read by
// nothing here).
#include <cstdint>
#include <string>

#include "uninstaller/remove/drive_entries.h"

namespace kvn::uninstaller {

class RemovalJournal;

inline constexpr const char* kSharedDllsKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Results of the shared-file question (the buttons' ids).
inline constexpr int kSharedFileYes = 1059;
inline constexpr int kSharedFileNo = 1060;
inline constexpr int kSharedFileYesToAll = 1061;
inline constexpr int kSharedFileNoToAll = 1062;

// A file's count after one reference was taken from it.
struct SharedCount {
  enum class State {
    Counted,     // `value` is the count now (a count of 0 stays 0)
    None,        // the file has no count value
    Unreadable,  // the key or the value cannot be read as a count: leave file and value
  };
  State state = State::Unreadable;
  std::uint32_t value = 0;
};

// Stateless; one is made for each pass.
class SharedFileOps {
 public:
  // Takes one reference from the file's count: writes count - 1 back when the count is above
  // 0. Unreadable when the key cannot be opened for query and set, or the value is not a
  // REG_DWORD of 4 bytes from 0 to 2^31 - 1.
  //
  // With a journal, the count read is recorded before it is changed (Unreadable, and nothing
  // changed, when that fails), and a count that an interrupted run recorded is changed only
  // when it still reads as that run read it (the run stopped before its write).
  SharedCount DecrementCount(const std::string& path, RemovalJournal* journal = nullptr) const;
  // Removes the count value of the file.
  void DeleteCount(const std::string& path) const;
  // Deletes the file now or, when that fails, records its deletion at the next start. True
  // when it is gone, was not there or its deletion is recorded; false for a refused entry or
  // when the deferral cannot be recorded.
  bool DeleteFileOrSchedule(DriveEntries& drives, const DriveEntries::Entry& entry) const;
};

// The deferred move (or, with no destination, deletion) of one native path at the next start,
// recorded in the pending-operations list. False when it could not be recorded.
bool ScheduleDeleteOnReboot(const std::string& path, const std::string& destination = "");

// Splits at the last backslash (or slash): the folder without that separator, and the name.
// Without any separator the folder is empty and the name is the whole path.
void SplitPath(const std::string& path, std::string& folder, std::string& name);

// The shared-file question for one file: text 1302 with "%1" = the file name and "%2" = its
// folder.
std::string SharedFilePromptText(const std::string& path);

}  // namespace kvn::uninstaller
