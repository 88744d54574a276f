#pragma once
// WizardVariables: the wizard window's public variables. They exist from the first call of the
// wizard object, start as False, 0 and empty text, and keep their values while the window is
// unloaded and loaded again (each load resets only MediaNum and update_media_files and reads
// the logo settings again).
#include <cstdint>
#include <string>

namespace kvn::player {

struct WizardVariables {
  std::string OutFilePath;    // nothing sets it
  std::string FilePath;       // file title of the row being added
  std::int16_t MediaNum = 0;  // rows added since the window was last loaded
  // The six one-shot job requests.
  bool go_smjs_video = false;
  bool go_smjs_audio = false;
  bool go_smjs_image = false;
  bool go_smjs_joinvideo = false;
  bool go_smjs_joinaudio = false;
  bool go_smjs_mix = false;
  bool update_media_files = false;  // a removal waits for the control window
  std::int16_t RemoveItem = 0;      // removed row, or -11 after "Clear all"
  std::int16_t SelectedItem = 0;    // the selected row
  bool Changed1 = false;            // a key went to List1; the timer has yet to follow it
  bool Changed2 = false;            // the same for List2
  std::int32_t InsertX = 0;         // logo position, thousandths
  std::int32_t InsertY = 0;
  std::string TrueInsertBitmapPath;  // logo file; consumers use the text before the first NUL
  bool InsertBOOL = false;           // the use-logo option
};

}  // namespace kvn::player
