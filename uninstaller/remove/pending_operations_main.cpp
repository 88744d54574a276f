// korvane-pending-operations: carries out the deletions and moves that the uninstaller
// deferred to the next start of the system (pending_file_operations.h). Run once at the start
// of a session; answers 0, or 1 when some records are still pending afterwards.
#include <cstdio>

#include "uninstaller/remove/pending_file_operations.h"

int main() {
  const int done = kvn::uninstaller::CompletePendingFileOperations();
  const auto left = kvn::uninstaller::ReadPendingFileOperations();
  std::printf("%d done, %zu pending\n", done, left.size());
  return left.empty() ? 0 : 1;
}
