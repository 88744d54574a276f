#pragma once
// startup.cfg: the one-byte first-start marker in the program folder. "0" at offset 0 means a
// normal start; anything else (another byte, an empty or missing file) means a first start.
#include <filesystem>

namespace kvn::player {

inline constexpr char kStartupMarkerName[] = "startup.cfg";

enum class StartupMarker { normal, first_start, unusable };

// Opens the marker for byte access, reading and writing (creating it empty when missing), and
// reads offset 0. unusable: the file cannot be opened for writing or created.
StartupMarker readStartupMarker(const std::filesystem::path& programFolder);
// Replaces the marker with the single byte "0"; false when it cannot be written.
bool armStartupMarker(const std::filesystem::path& programFolder);

}  // namespace kvn::player
