#pragma once
// OptionsRecord: the record numbers of options.cfg (1000-byte records) and their meaning.
#include "player/shell/record_file.h"

namespace kvn::player {

enum OptionsRecord : int {
  opt_remember_position = 1,        // flag: save and restore records 23-26, 28, 29
  opt_always_on_top = 2,            // flag: both player windows top-most
  opt_hide_control_fullscreen = 3,  // flag: control_at_fullscreen is its inverse
  opt_auto_start = 4,               // flag: start playing on open
  opt_auto_fullscreen = 5,          // flag: full screen on play
  opt_move_also = 6,                // flag: move the video window with the control window
  opt_mini_control_bar = 7,         // flag, kept by the options dialog only
  opt_use_subtitles = 8,            // flag, kept by the options dialog only
  opt_skin_name = 9,                // skin folder under "Skins"; "" is "Skins" itself
  opt_mp3_quality = 10,             // decimal text, options dialog only
  opt_fragment_frequency = 11,      // decimal, default "100"
  opt_insert_bool = 12,             // flag: use the logo
  opt_insert_bitmap_path = 13,      // logo picture; text before the first NUL
  opt_insert_x = 14,                // logo X, 0 to 1000
  opt_insert_y = 15,                // logo Y, 0 to 1000
  opt_schedule_month = 16,          // 1 to 12; 0 never matches
  opt_schedule_day = 17,            // 1 to 31; 0 never matches
  opt_schedule_hour = 18,           // decimal
  opt_schedule_minute = 19,         // decimal
  opt_schedule_file = 20,           // file to play at the scheduled time
  opt_autostart_windows = 21,       // flag: start with the desktop session
  opt_volume_top = 22,              // single-precision text: top of the volume knob, twips
  opt_video_left = 23,              // video window left, twips
  opt_video_top = 24,               // video window top, twips
  opt_video_width = 25,             // video window width, twips
  opt_video_height = 26,            // video window height, twips
  opt_vfw_interface = 27,           // "1": the older writer interface chosen
  opt_remote_left = 28,             // single-precision text: control window left, twips
  opt_remote_top = 29,              // single-precision text: control window top, twips
  opt_key_code_first = 30,          // 30 + 2j: key code of binding j (j = 0 to 9)
  opt_key_shift_first = 31,         // 31 + 2j: modifier of binding j
  opt_seek_step = 50,               // seek step of bindings 8 and 9, seconds; default "1"
};

constexpr int optKeyCode(int binding) {
  return opt_key_code_first + 2 * binding;
}
constexpr int optKeyShift(int binding) {
  return opt_key_shift_first + 2 * binding;
}

}  // namespace kvn::player
