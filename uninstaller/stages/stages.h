#pragma once
// The uninstaller's process stages. The program removes the folder it was started from, and a
// running program cannot delete its own file, so it runs in stages, all of the same program
// file, told apart by their argument count (the program path included):
//
//   stage 1 (any count below 4 other than 2; normally 1): copies the program file to a new
//     temporary file "Del????.tmp" and starts that copy as stage 2 with the arguments
//     copy path, a handle on stage 1's own process in decimal, the program path and the
//     program's folder; then ends with -1.
//   stage 2 (4 or more): waits until stage 1 has ended, so that nothing runs from the
//     application folder any more, takes argument 3 as the application folder, runs the user
//     interface and the removal, and at its end schedules its own copy for deletion at the
//     next start (pending_file_operations.h).
//   unregister child (exactly 2): started by the removal thread with the application folder;
//     unregisters every library of the setup log's "REGDLLS" and ends with 0. Its one argument
//     is a full folder path ending in a separator ("/opt/korvane/"); any other single argument
//     ("/S", "--help") is a command line the program does not know: it says so on the
//     standard error stream (kUnknownCommandLineText) and ends with 2, doing nothing.
//
// Stage 2 reports errors that escape it only here, in boxes captioned "Exception" (see
// DescribeCurrentException); a missing setup log has been reported by the model already.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvn::uninstaller {

enum class Stage { First, Second, UnregisterChild, Unknown };

Stage StageOf(int argumentCount);
// The stage of a command line (argument 0 first), Unknown for a single argument that is not
// a folder path as the removal thread passes it.
Stage StageOf(const std::vector<std::string>& arguments);

inline constexpr const char* kUnknownCommandLineText =
    "Unknown command line. Start the uninstaller without arguments to remove the application.";
inline constexpr int kUnknownCommandLineExitCode = 2;

// The user interface of stage 2 as the entry point sees it: `Build` registers the window
// class, makes the main window (whose model opens the setup log) and posts the first command;
// it raises an AppException on failure. The object it answers is destroyed after the message
// loop has ended.
class StageTwoInterface {
 public:
  virtual ~StageTwoInterface() = default;
};
using StageTwoBuilder = std::function<std::unique_ptr<StageTwoInterface>()>;

// Stage 1 for the program file `programFile` (normally the running program's). Answers -1.
int RunFirstStage(const std::string& programFile);
// Stage 2 with its arguments (argument 0 first). Needs the window layer's GUI thread.
int RunSecondStage(const std::vector<std::string>& arguments, const StageTwoBuilder& build);
// The unregister child with its arguments (argument 0 first). Answers 0.
int RunUnregisterChild(const std::vector<std::string>& arguments);

}  // namespace kvn::uninstaller
