// The uninstaller: picks its process stage by the argument count (uninstaller/stages/stages.h).
#include <QApplication>
#include <string>
#include <vector>

#include "platform/system/files.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/stages/stages.h"
#include "uninstaller/ui/stage_two_interface.h"
#include "uninstaller/ui/window_progress_target.h"

int main(int argc, char** argv) {
  using namespace kvn::uninstaller;
  const std::vector<std::string> arguments(argv, argv + argc);
  const Stage stage = StageOf(arguments);
  if (stage == Stage::Unknown) {
    ShowMessageBox(kUnknownCommandLineText, "uninstaller");  // no windows: on standard error
    return kUnknownCommandLineExitCode;
  }
  if (stage == Stage::UnregisterChild) {
    return RunUnregisterChild(arguments);  // no windows
  }
  QApplication app(argc, argv);
  UseWindowMessageBoxes();
  if (stage == Stage::First) {
    return RunFirstStage(kvn::system::programFile().string());
  }
  return RunSecondStage(arguments, [] { return BuildStageTwoInterface(); });
}
