#include "player/shell/skin.h"

#include "player/records/options_record.h"

namespace kvn::player {

std::string skinNameFromOptions(const std::filesystem::path& settingsFolder) {
  const OptionsFile options(settingsFolder / "options.cfg");
  return options.isEmpty() ? std::string() : options.text(opt_skin_name);
}

std::filesystem::path skinFolder(const std::filesystem::path& programFolder,
                                 const std::string& skinName) {
  const auto skins = programFolder / kSkinsFolderName;
  return skinName.empty() ? skins : skins / skinName;
}

SkinColors readSkinColors(const std::filesystem::path& skinFolder) {
  SkinColors colors{};
  RecordFile file(skinFolder / kSkinColorsName, RecordFile::kColorsLength);
  if (file.isEmpty()) {
    return colors;
  }
  for (int n = 1; n <= kSkinColorCount; ++n) {
    const auto value = roundedInteger(file.read(n));
    if (value && *value >= 0 && *value <= 0xFFFFFF) {
      colors[n - 1] = static_cast<ColorValue>(*value);
    }
  }
  return colors;
}

}  // namespace kvn::player
