#pragma once
// ControlSettings: what the control window takes from options.cfg, decoded in one place for its
// load (Form_Load) and its options action (Picture10_Click), with the control window's flag rule
// (player/records/options_record.h). The load applies them only when the file is not empty; the
// options action applies them after every closing of the options dialog. The unload writes
// records 22 and, when record 1 is on, the window places back.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvn::player {

struct ControlSettings {
  bool file_empty = true;
  bool remember_position = false;          // record 1
  bool always_on_top = false;              // record 2
  bool control_at_fullscreen = true;       // not record 3
  bool auto_start = false;                 // record 4
  bool auto_fullscreen = false;            // record 5
  bool move_also = false;                  // record 6
  std::int32_t schedule_month = 0;         // record 16
  std::int32_t schedule_day = 0;           // record 17
  std::int32_t schedule_hour = 0;          // record 18
  std::int32_t schedule_minute = 0;        // record 19
  std::string schedule_file;               // record 20
  bool start_with_session = false;         // record 21
  std::optional<std::int32_t> volume_top;  // record 22; empty: not applied
  // Records 28, 29 and 23 to 26, read only when record 1 is on; each empty one is not applied.
  std::optional<std::int32_t> remote_left, remote_top;
  std::optional<std::int32_t> video_left, video_top, video_width, video_height;
};

ControlSettings readControlSettings(const std::filesystem::path& optionsFile);

// What the unload saves, in twips.
struct UnloadGeometry {
  float volumeTop = 0;
  float remoteLeft = 0, remoteTop = 0;
  std::int32_t videoLeft = 0, videoTop = 0, videoWidth = 0, videoHeight = 0;
};
// The records the unload writes, in the order it writes them: 22, then (when record 1 is on)
// 28, 29, 23, 24, 25, 26. Nothing for an empty file.
std::vector<std::pair<int, std::string>> unloadRecords(const std::filesystem::path& optionsFile,
                                                       const UnloadGeometry& geometry);
// Writes them; an empty file stays empty.
void writeUnloadRecords(const std::filesystem::path& optionsFile, const UnloadGeometry& geometry);

}  // namespace kvn::player
