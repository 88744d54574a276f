#pragma once
// The deferred deletions and moves (pending_file_operations.h) are carried out at the user's
// next login by korvane-pending-operations. The uninstaller removes its own folder, so the
// program runs from a copy kept with the per-user state, <data home>/korvane/
// korvane-pending-operations, outside any folder a removal deletes; and since the login has
// none of the uninstaller's environment, its autostart entry <config home>/autostart/
// korvane-pending-operations.desktop names the list on the program's command line.
//
//   StagePendingOperationsProgram: copies the program (from beside the uninstaller, before the
//     removal can delete it) to the per-user copy, replacing an older copy.
//   ArmPendingOperationsAtLogin: while the list holds anything and the copy exists, makes sure
//     the autostart entry is there. Called whenever a record has been added.
//   DisarmPendingOperationsAtLogin: removes the entry and the copy; the program does this when
//     its list is empty.
// All files are written atomically, inside the user's folders only (user_file.h). Each answers
// false when it could not do its part.
#include <filesystem>

namespace kvn::uninstaller {

inline constexpr char kPendingOperationsProgram[] = "korvane-pending-operations";

std::filesystem::path PendingOperationsProgramCopy();
std::filesystem::path PendingOperationsLoginEntry();

bool StagePendingOperationsProgram(const std::filesystem::path& program);
bool ArmPendingOperationsAtLogin();
bool DisarmPendingOperationsAtLogin();

}  // namespace kvn::uninstaller
