// The uninstaller: picks its process stage by the argument count (uninstaller/app/stages.h).
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/error_codes.h"
#include "platform/system/files.h"
#include "uninstaller/app/stages.h"
#include "uninstaller/remove/window_progress_target.h"
#include "uninstaller/thread/app_exception.h"

namespace {

// Stage 2's user interface: the window class, the main window and its first command. Until
// the main window is part of the program, stage 2 ends through its error report.
std::unique_ptr<kvn::uninstaller::StageTwoInterface> BuildInterface() {
  throw kvn::uninstaller::WinException(static_cast<std::int32_t>(kvn::system::kErrorNotSupported),
                                       "Can't create application window");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvn::uninstaller;
  const std::vector<std::string> arguments(argv, argv + argc);
  const Stage stage = StageOf(argc);
  if (stage == Stage::UnregisterChild) {
    return RunUnregisterChild(arguments);  // no windows
  }
  QApplication app(argc, argv);
  UseWindowMessageBoxes();
  if (stage == Stage::First) {
    return RunFirstStage(kvn::system::programFile().string());
  }
  return RunSecondStage(arguments, &BuildInterface);
}
