// korvane-pending-operations [<list>]: carries out the deletions and moves that the uninstaller
// deferred to the next login (pending_file_operations.h), from the list named on the command
// line (its autostart entry names it, pending_operations_login.h) or else the usual list.
// When nothing is left pending it removes its autostart entry and its per-user copy. Answers
// 0, or 1 when some records are still pending afterwards.
#include <stdlib.h>

#include <cstdio>

#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/remove/pending_operations_login.h"

int main(int argc, char** argv) {
  namespace un = kvn::uninstaller;
  if (argc > 1 && argv[1][0] != '\0') {
    setenv("KORVANE_PENDING_OPERATIONS", argv[1], 1);
  }
  const int done = un::CompletePendingFileOperations();
  auto left = un::ReadPendingFileOperations();
  if (left.empty()) {
    un::DisarmPendingOperationsAtLogin();
    // An uninstaller may have added a record meanwhile: then the login must still run us (from
    // our own file, which is readable while we run even though its copy was just removed).
    left = un::ReadPendingFileOperations();
    if (!left.empty() && un::StagePendingOperationsProgram("/proc/self/exe")) {
      un::ArmPendingOperationsAtLogin();
    }
  }
  std::printf("%d done, %zu pending\n", done, left.size());
  return left.empty() ? 0 : 1;
}
