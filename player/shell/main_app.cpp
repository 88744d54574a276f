#include "player/shell/main_app.h"

#include "player/shell/startup_marker.h"

namespace kvn::player {

MainApp::MainApp(const std::string& commandLine, const std::filesystem::path& settingsFolder,
                 Hooks hooks)
    : hooks_(std::move(hooks)) {
  Class_Initialize(commandLine, settingsFolder);
}

void MainApp::Class_Initialize(const std::string& commandLine,
                               const std::filesystem::path& folder) {
  if (hooks_.handOver) {
    hooks_.handOver();
  }
  switch (readStartupMarker(folder)) {
    case StartupMarker::normal: {
      const bool hidden = commandLine == kHiddenStartArgument;
      if (hooks_.loadWindows) {
        hooks_.loadWindows(hidden);
      }
      outcome_ = hidden ? StartOutcome::loaded_hidden : StartOutcome::shown;
      return;
    }
    case StartupMarker::first_start:
      outcome_ =
          armStartupMarker(folder) ? StartOutcome::first_start : StartOutcome::marker_unwritable;
      return;
    case StartupMarker::unusable:
      outcome_ = StartOutcome::marker_unwritable;
      return;
  }
}

}  // namespace kvn::player
