#pragma once
// The compression options dialog, "Video Compression", a template dialog of the window layer:
// the compressor list ("Full Frames (Uncompressed)" first, then the compressors that open here),
// the quality track bar (0 to 100) with its value, and the key-frame rate, with OK and Cancel.
// saveOptions (compress_options.h) shows it modally; scripts and tests address its controls by
// these ids.
#include "platform/win32ui/resources.h"

namespace kvn::avifile {

inline constexpr const char* kSaveOptionsTitle = "Video Compression";

namespace save_options_ids {
inline constexpr int kCompressor = 101;
inline constexpr int kQuality = 102;
inline constexpr int kQualityValue = 103;
inline constexpr int kKeyFrames = 104;
inline constexpr int kKeyFrameEvery = 105;
}  // namespace save_options_ids

// The dialog's template.
win32ui::DialogTemplate saveOptionsTemplate();

}  // namespace kvn::avifile
