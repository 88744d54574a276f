#pragma once
// OptionsRecord: the records of options.cfg (1000-byte records), one table of what each holds:
// its number, its member name, the form of its value, the value readers use when it is empty,
// and its meaning. OptionsFile reads and writes options.cfg through this table; every reader of
// the file (the control window's load and its options action, the key bindings, the skins, the
// options dialog and the wizard window) goes through it.
//
// The readers do not agree on what a flag is, and each keeps its own rule: the control window
// takes a flag as on when its text, read as a whole number, equals 1 ("1", "01" and "1.0" are
// on); the options dialog and the wizard window take it as on only when the text is "1". Both
// agree on what the player writes ("1" and "0").
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "player/records/record_file.h"

namespace kvn::player {

enum OptionsRecord : int {
  opt_remember_position = 1,
  opt_always_on_top = 2,
  opt_hide_control_fullscreen = 3,
  opt_auto_start = 4,
  opt_auto_fullscreen = 5,
  opt_move_also = 6,
  opt_mini_control_bar = 7,
  opt_use_subtitles = 8,
  opt_skin_name = 9,
  opt_mp3_quality = 10,
  opt_fragment_frequency = 11,
  opt_insert_bool = 12,
  opt_insert_bitmap_path = 13,
  opt_insert_x = 14,
  opt_insert_y = 15,
  opt_schedule_month = 16,
  opt_schedule_day = 17,
  opt_schedule_hour = 18,
  opt_schedule_minute = 19,
  opt_schedule_file = 20,
  opt_autostart_windows = 21,
  opt_volume_top = 22,
  opt_video_left = 23,
  opt_video_top = 24,
  opt_video_width = 25,
  opt_video_height = 26,
  opt_vfw_interface = 27,
  opt_remote_left = 28,
  opt_remote_top = 29,
  opt_key_code_first = 30,   // 30 + 2j: key code of binding j (j = 0 to 9)
  opt_key_shift_first = 31,  // 31 + 2j: modifier of binding j
  opt_seek_step = 50,
};

inline constexpr int kKeyBindingCount = 10;

constexpr int optKeyCode(int binding) {
  return opt_key_code_first + 2 * binding;
}
constexpr int optKeyShift(int binding) {
  return opt_key_shift_first + 2 * binding;
}

// The form of a record's value.
enum class OptionsValue {
  flag,     // "1" on, "0" off
  text,     // any text
  decimal,  // decimal text of a whole number
  single,   // decimal text of a single-precision number, read rounded to a whole number
};

// One row of the table. `defaultText` is what readers take for an empty record; nullptr where
// there is none: an empty record then leaves its setting as it was ("not applied"), or, for a
// key code, binds no key.
struct OptionsRecordInfo {
  int number;
  std::string_view member;
  OptionsValue value;
  const char* defaultText;
  std::string_view meaning;
};

// Records 1 to 29 and 50 one row each; the key bindings' pairs 30 + 2j and 31 + 2j one row each
// for j = 0 (optionsRecordInfo finds them for every j).
inline constexpr std::array<OptionsRecordInfo, 32> kOptionsRecords{{
    {opt_remember_position, "opt_remember_position", OptionsValue::flag, "0",
     "save and restore records 23-26, 28, 29"},
    {opt_always_on_top, "opt_always_on_top", OptionsValue::flag, "0",
     "both player windows top-most"},
    {opt_hide_control_fullscreen, "opt_hide_control_fullscreen", OptionsValue::flag, "0",
     "hide the control window in full screen; control_at_fullscreen is its inverse"},
    {opt_auto_start, "opt_auto_start", OptionsValue::flag, "0", "start playing on open"},
    {opt_auto_fullscreen, "opt_auto_fullscreen", OptionsValue::flag, "0", "full screen on play"},
    {opt_move_also, "opt_move_also", OptionsValue::flag, "0",
     "move the video window with the control window"},
    {opt_mini_control_bar, "opt_mini_control_bar", OptionsValue::flag, "0",
     "mini-control bar; kept by the options dialog only"},
    {opt_use_subtitles, "opt_use_subtitles", OptionsValue::flag, "0",
     "subtitles; kept by the options dialog only"},
    {opt_skin_name, "opt_skin_name", OptionsValue::text, "",
     "skin folder under Skins; empty: Skins itself"},
    {opt_mp3_quality, "opt_mp3_quality", OptionsValue::text, "",
     "quality of MP3 sound (Hz); kept by the options dialog only"},
    {opt_fragment_frequency, "opt_fragment_frequency", OptionsValue::decimal, "100",
     "frequency of a target fragment; kept by the options dialog only"},
    {opt_insert_bool, "opt_insert_bool", OptionsValue::flag, "0", "use the logo"},
    {opt_insert_bitmap_path, "opt_insert_bitmap_path", OptionsValue::text, "",
     "logo picture; the text before the first NUL"},
    {opt_insert_x, "opt_insert_x", OptionsValue::decimal, "0", "logo X, 0 to 1000"},
    {opt_insert_y, "opt_insert_y", OptionsValue::decimal, "0", "logo Y, 0 to 1000"},
    {opt_schedule_month, "opt_schedule_month", OptionsValue::decimal, "0",
     "scheduled playback month, 1 to 12; 0 never matches"},
    {opt_schedule_day, "opt_schedule_day", OptionsValue::decimal, "0",
     "scheduled playback day, 1 to 31; 0 never matches"},
    {opt_schedule_hour, "opt_schedule_hour", OptionsValue::decimal, "0", "scheduled playback hour"},
    {opt_schedule_minute, "opt_schedule_minute", OptionsValue::decimal, "0",
     "scheduled playback minute"},
    {opt_schedule_file, "opt_schedule_file", OptionsValue::text, "",
     "file to play at the scheduled time"},
    {opt_autostart_windows, "opt_autostart_windows", OptionsValue::flag, "0",
     "start the player with the desktop session"},
    {opt_volume_top, "opt_volume_top", OptionsValue::single, nullptr,
     "top of the volume knob, twips"},
    {opt_video_left, "opt_video_left", OptionsValue::decimal, nullptr, "video window left, twips"},
    {opt_video_top, "opt_video_top", OptionsValue::decimal, nullptr, "video window top, twips"},
    {opt_video_width, "opt_video_width", OptionsValue::decimal, nullptr,
     "video window width, twips"},
    {opt_video_height, "opt_video_height", OptionsValue::decimal, nullptr,
     "video window height, twips"},
    {opt_vfw_interface, "opt_vfw_interface", OptionsValue::flag, "0",
     "the older writer interface chosen; kept by the options dialog only"},
    {opt_remote_left, "opt_remote_left", OptionsValue::single, nullptr,
     "control window left, twips"},
    {opt_remote_top, "opt_remote_top", OptionsValue::single, nullptr, "control window top, twips"},
    {opt_key_code_first, "opt_key_code", OptionsValue::decimal, nullptr,
     "key code of key binding j"},
    {opt_key_shift_first, "opt_key_shift", OptionsValue::text, "",
     "modifier of key binding j: 0 none, 1 Shift, 2 Ctrl, 3 Alt; empty matches no key"},
    {opt_seek_step, "opt_seek_step", OptionsValue::decimal, "1",
     "seek step of key bindings 8 and 9, seconds"},
}};

// The row of record n; nullptr for a number the file does not use.
const OptionsRecordInfo* optionsRecordInfo(int n);

// Who reads options.cfg, for the flag rule each keeps (see above).
enum class OptionsReader { controlWindow, optionsDialog, wizardWindow };

// A flag's text as `reader` reads it.
bool flagIsOn(const std::string& text, OptionsReader reader);

// OptionsFile: options.cfg opened through the table (created empty when missing, as every
// record file). An empty file (length 0) counts as never written.
class OptionsFile {
 public:
  explicit OptionsFile(const std::filesystem::path& path)
      : file_(path, RecordFile::kOptionsLength) {}

  bool isEmpty() const { return file_.isEmpty(); }
  // The stored text of record n, "" when empty.
  std::string text(int n) const { return file_.read(n); }
  // The stored text, or the record's default when it is empty (also "" where it has none).
  std::string textOrDefault(int n) const;
  // Flag record n as `reader` reads it; an empty record reads as its default, off.
  bool flag(int n, OptionsReader reader) const;
  // Number record n: its text as a whole number (rounded, half to even); for an empty or
  // non-numeric record, the record's default; empty where the record has none.
  std::optional<std::int32_t> number(int n) const;

  bool write(int n, const std::string& text) { return file_.write(n, text); }
  // Writes `text`, or the record's default when `text` is empty.
  bool writeOrDefault(int n, const std::string& text);

 private:
  RecordFile file_;
};

}  // namespace kvn::player
