#pragma once
// Deletions and moves deferred to the next start of the system. Files that cannot be removed
// now, and the uninstaller's own temporary copy, are recorded here instead of being dropped.
//
// The list is one file, $KORVANE_PENDING_OPERATIONS when set, else "pending-file-operations"
// beside the registry store (so it survives a restart, unlike the runtime folder). Each record
// is the source path, a NUL byte, the destination path (empty: delete the source) and a NUL
// byte, appended in one write so that several processes may add records at the same time.
//
// The list is honoured by CompletePendingFileOperations, which the next login runs through the
// program "korvane-pending-operations" (built beside the uninstaller; a record added here makes
// sure the login runs it, pending_operations_login.h): every recorded
// source is moved to its destination, or deleted (a file, or an empty folder), in the order
// recorded; records that still fail stay in the list for the next start.
#include <filesystem>
#include <string>
#include <vector>

namespace kvn::uninstaller {

struct PendingFileOperation {
  std::string source;
  std::string destination;  // empty: delete
};

std::filesystem::path PendingOperationsFile();

// Adds one record; false when the list cannot be written.
bool AddPendingFileOperation(const std::string& source, const std::string& destination);
// The records in the order they were added (none when there is no list).
std::vector<PendingFileOperation> ReadPendingFileOperations();
// Carries the records out; answers how many were done. Failed ones are kept.
int CompletePendingFileOperations();

}  // namespace kvn::uninstaller
