#include "player/shell/control_settings.h"

#include "player/shell/options_record.h"
#include "player/shell/record_file.h"

namespace kvn::player {

ControlSettings readControlSettings(const std::filesystem::path& optionsFile) {
  ControlSettings s;
  RecordFile file(optionsFile, RecordFile::kOptionsLength);
  s.fileEmpty = file.isEmpty();
  if (s.fileEmpty) {
    return s;
  }
  const auto number = [&](int record) { return roundedInteger(file.read(record)); };
  const auto flag = [&](int record) { return numberIsOne(file.read(record)); };
  s.volumeTop = number(opt_volume_top);
  s.rememberPosition = flag(opt_remember_position);
  if (s.rememberPosition) {
    s.remoteLeft = number(opt_remote_left);
    s.remoteTop = number(opt_remote_top);
    s.videoLeft = number(opt_video_left);
    s.videoTop = number(opt_video_top);
    s.videoWidth = number(opt_video_width);
    s.videoHeight = number(opt_video_height);
  }
  s.alwaysOnTop = flag(opt_always_on_top);
  s.hideControlFullscreen = flag(opt_hide_control_fullscreen);
  s.autoStart = flag(opt_auto_start);
  s.autoFullscreen = flag(opt_auto_fullscreen);
  s.moveAlso = flag(opt_move_also);
  s.scheduleMonth = number(opt_schedule_month).value_or(0);
  s.scheduleDay = number(opt_schedule_day).value_or(0);
  s.scheduleHour = number(opt_schedule_hour).value_or(0);
  s.scheduleMinute = number(opt_schedule_minute).value_or(0);
  s.scheduleFile = file.read(opt_schedule_file);
  return s;
}

std::vector<std::pair<int, std::string>> unloadRecords(const std::filesystem::path& optionsFile,
                                                       const UnloadGeometry& g) {
  RecordFile file(optionsFile, RecordFile::kOptionsLength);
  std::vector<std::pair<int, std::string>> records;
  if (file.isEmpty()) {
    return records;
  }
  records.emplace_back(opt_volume_top, singleText(g.volumeTop));
  if (numberIsOne(file.read(opt_remember_position))) {
    records.emplace_back(opt_remote_left, singleText(g.remoteLeft));
    records.emplace_back(opt_remote_top, singleText(g.remoteTop));
    records.emplace_back(opt_video_left, std::to_string(g.videoLeft));
    records.emplace_back(opt_video_top, std::to_string(g.videoTop));
    records.emplace_back(opt_video_width, std::to_string(g.videoWidth));
    records.emplace_back(opt_video_height, std::to_string(g.videoHeight));
  }
  return records;
}

void writeUnloadRecords(const std::filesystem::path& optionsFile, const UnloadGeometry& g) {
  const auto records = unloadRecords(optionsFile, g);
  if (records.empty()) {
    return;
  }
  RecordFile file(optionsFile, RecordFile::kOptionsLength);
  for (const auto& [n, text] : records) {
    file.write(n, text);
  }
}

}  // namespace kvn::player
