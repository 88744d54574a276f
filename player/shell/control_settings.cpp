#include "player/shell/control_settings.h"

#include "player/records/options_record.h"

namespace kvn::player {

namespace {

constexpr OptionsReader kReader = OptionsReader::controlWindow;

}  // namespace

ControlSettings readControlSettings(const std::filesystem::path& optionsFile) {
  const OptionsFile file(optionsFile);
  ControlSettings s;
  s.file_empty = file.isEmpty();
  const auto flag = [&](int record) { return file.flag(record, kReader); };
  const auto number = [&](int record) { return file.number(record).value_or(0); };
  s.remember_position = flag(opt_remember_position);
  s.always_on_top = flag(opt_always_on_top);
  s.control_at_fullscreen = !flag(opt_hide_control_fullscreen);
  s.auto_start = flag(opt_auto_start);
  s.auto_fullscreen = flag(opt_auto_fullscreen);
  s.move_also = flag(opt_move_also);
  s.schedule_month = number(opt_schedule_month);
  s.schedule_day = number(opt_schedule_day);
  s.schedule_hour = number(opt_schedule_hour);
  s.schedule_minute = number(opt_schedule_minute);
  s.schedule_file = file.text(opt_schedule_file);
  s.start_with_session = flag(opt_autostart_windows);
  s.volume_top = file.number(opt_volume_top);
  if (s.remember_position) {
    s.remote_left = file.number(opt_remote_left);
    s.remote_top = file.number(opt_remote_top);
    s.video_left = file.number(opt_video_left);
    s.video_top = file.number(opt_video_top);
    s.video_width = file.number(opt_video_width);
    s.video_height = file.number(opt_video_height);
  }
  return s;
}

std::vector<std::pair<int, std::string>> unloadRecords(const std::filesystem::path& optionsFile,
                                                       const UnloadGeometry& g) {
  const OptionsFile file(optionsFile);
  std::vector<std::pair<int, std::string>> records;
  if (file.isEmpty()) {
    return records;
  }
  records.emplace_back(opt_volume_top, singleText(g.volumeTop));
  if (file.flag(opt_remember_position, kReader)) {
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
  OptionsFile file(optionsFile);
  for (const auto& [n, text] : records) {
    file.write(n, text);
  }
}

}  // namespace kvn::player
