#pragma once
// The command numbers that the removal thread sends to the progress dialog (as WM_COMMAND,
// the number in the low word of wParam).
namespace kvn::uninstaller {

inline constexpr int IDM_SETSTEP = 1033;  // the bar's step in the high word of wParam
inline constexpr int IDM_TICK_SHARED = 1034;
inline constexpr int IDM_TICK_STANDARD = 1035;
inline constexpr int IDM_TICK_FILES = 1036;
inline constexpr int IDM_TICK_FOLDERS = 1037;
inline constexpr int IDM_TICK_DIRS = 1038;
inline constexpr int IDM_TICK_REGISTRY = 1039;
inline constexpr int IDM_DONE = 1040;  // posted, last

}  // namespace kvn::uninstaller
