#pragma once
// Stage 2's user interface: registers the "Setwright" window class with the program icon,
// makes the MainWindow (which opens the setup log), creates its hidden window titled by text
// 1001 with menu 156, and posts IDM_CONFIRM to it. The answered object keeps the window and
// the class registration until it is destroyed after the message loop.
//
// Raises WinException "RegisterClassEx" or "Can't create application window" with the last
// error code, and the model's FileException when the setup log cannot be read.
#include <memory>

#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/stages/stages.h"

namespace kvn::uninstaller {

std::unique_ptr<StageTwoInterface> BuildStageTwoInterface(RemoveThread::Options removal = {});

}  // namespace kvn::uninstaller
