#pragma once
// The settings that the control window's load takes from options.cfg and that its unload
// writes back. Only a file that is not empty is read or written; an empty record leaves its
// setting as it was (the "not applied" records) or takes its documented default.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvn::player {

struct ControlSettings {
  bool fileEmpty = true;
  std::optional<std::int32_t> volumeTop;  // record 22
  bool rememberPosition = false;          // record 1
  // Records 28, 29 and 23 to 26, read only when record 1 is "1"; each may be missing.
  std::optional<std::int32_t> remoteLeft, remoteTop;
  std::optional<std::int32_t> videoLeft, videoTop, videoWidth, videoHeight;
  bool alwaysOnTop = false;            // record 2
  bool hideControlFullscreen = false;  // record 3
  bool autoStart = false;              // record 4
  bool autoFullscreen = false;         // record 5
  bool moveAlso = false;               // record 6
  std::int32_t scheduleMonth = 0, scheduleDay = 0, scheduleHour = 0, scheduleMinute = 0;
  std::string scheduleFile;  // record 20
};

ControlSettings readControlSettings(const std::filesystem::path& optionsFile);

// What the unload saves, in twips.
struct UnloadGeometry {
  float volumeTop = 0;
  float remoteLeft = 0, remoteTop = 0;
  std::int32_t videoLeft = 0, videoTop = 0, videoWidth = 0, videoHeight = 0;
};
// The records the unload writes, in the order it writes them: 22, then (when record 1 reads
// "1") 28, 29, 23, 24, 25, 26. Nothing for an empty file.
std::vector<std::pair<int, std::string>> unloadRecords(const std::filesystem::path& optionsFile,
                                                       const UnloadGeometry& geometry);
// Writes them; an empty file stays empty.
void writeUnloadRecords(const std::filesystem::path& optionsFile, const UnloadGeometry& geometry);

}  // namespace kvn::player
