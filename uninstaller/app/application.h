#pragma once
// The uninstaller's process-wide values: the application folder (the installed application's
// folder, which holds the setup log), the folder of the running program file, and the
// application model of the main window, through which GetText reaches the setup log. One of
// each per process; set on the user-interface thread before the removal thread starts.
//
// Folders are native paths that always end in "/" once cut (see SetAppFolder); at most 511
// characters are kept, as the values are fixed-size in the design.
#include <string>

namespace kvn::uninstaller {

class AppModel;

inline constexpr const char* kApplicationName = "Setwright";  // the main window's class name
inline constexpr std::size_t kMaxFolderLength = 511;

// Copies the text (at most 511 characters) and cuts it after its last "/" (a "\" counts too),
// keeping the separator; a text without one stays whole. So "/opt/app/ " (the trailing blank
// that the stage-2 command line carries) becomes "/opt/app/".
void SetAppFolder(const std::string& text);
const std::string& GetAppFolder();
// The folder of the running program file, ending in "/".
std::string GetModuleFolder();
// The cut that SetAppFolder and GetModuleFolder make.
std::string CutAfterLastSeparator(const std::string& text);

// The main window's model (none until the main window has opened it).
void SetMainModel(AppModel* model);
AppModel* GetMainModel();

}  // namespace kvn::uninstaller
