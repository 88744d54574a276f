#pragma once
// The uninstaller's plain message boxes (no owner, OK button only): "Can't open log file",
// "Cannot create child process", "Cannot unregister DLL" and the entry point's "Exception"
// reports. The window layer installs the function that shows them; until it does (and in
// programs without windows) the box is written to the standard error stream. Tests install a
// recorder.
#include <functional>
#include <string>

namespace kvn::uninstaller {

enum class BoxIcon { None, Exclamation };

using MessageBoxFunction =
    std::function<void(const std::string& text, const std::string& caption, BoxIcon icon)>;

// Installs the function that shows boxes; an empty function restores the default.
void SetMessageBoxFunction(MessageBoxFunction function);
void ShowMessageBox(const std::string& text, const std::string& caption,
                    BoxIcon icon = BoxIcon::None);

}  // namespace kvn::uninstaller
