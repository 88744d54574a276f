#pragma once
// The uninstaller's resources: its dialog templates (in dialog units), the hidden main
// window's menu, the program icon and the progress dialog's pictures, all under their numbers.
// The templates' texts are placeholders where the setup log's texts replace them at start.
#include "platform/win32ui/resources.h"
#include "platform/win32ui/types.h"

namespace kvn::uninstaller {

// Dialogs.
inline constexpr int kProgressDialog = 146;
inline constexpr int kConfirmDialog = 159;
inline constexpr int kDetailsDialog =
    168;  // (the shared-file dialog 167: window_progress_target.h)
// Menu, icon and bitmaps.
inline constexpr int kMainMenu = 156;
inline constexpr int kProgramIcon = 164;
inline constexpr int kSidePicture = 134;
inline constexpr int kTickPicture = 163;

// Menu commands of the main window.
inline constexpr int IDM_EXIT = 32775;
inline constexpr int IDM_UNDO = 32776;
inline constexpr int IDM_REDO = 32777;
inline constexpr int IDM_CUT = 32778;
inline constexpr int IDM_COPY = 32779;
inline constexpr int IDM_PASTE = 32780;
inline constexpr int IDM_DELETE = 32781;

// Controls.
inline constexpr int kDetailsButton = 1003;
inline constexpr int kDetailsList = 1005;
inline constexpr int kMainText = 1009;  // the confirmation's question, the progress introduction
inline constexpr int kFirstPassLabel = 1010;  // 1010 to 1014, then 1054
inline constexpr int kRegistryPassLabel = 1054;
inline constexpr int kQuestionIcon = 1015;
inline constexpr int kFirstTick = 1020;  // 1020 to 1025
inline constexpr int kTickCount = 6;
inline constexpr int kProgressOk = 1047;
inline constexpr int kYesButton = 1059;
inline constexpr int kNoButton = 1060;
inline constexpr int kProgressBar = 1062;
inline constexpr int kStatusText = 1063;

// The module to pass wherever an instance is asked for.
win32ui::HINSTANCE UninstallerInstance();

}  // namespace kvn::uninstaller
