#pragma once
// A skin: a folder under the program folder's "Skins" holding the control window's bitmaps
// and its colours file kvn_colors.cfg (128-byte records 1 to 12, each the decimal text of a
// colour with red in the low byte, then green, then blue). The skin folder is Skins/<name>/,
// the name being options record 9; an empty name means the Skins folder itself.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kvn::player {

// The bitmaps of a skin in the order they are applied, with the control each one becomes the
// picture of ("" is the control window itself). "resize.bmp" serves two controls.
struct SkinBitmap {
  const char* file;
  const char* control;
};
inline constexpr std::array<SkinBitmap, 19> kSkinBitmaps{{
    {"backgrnd.bmp", ""},          {"button1.bmp", "Picture2"},   {"button2.bmp", "Picture3"},
    {"button3.bmp", "Picture4"},   {"button4.bmp", "Picture6"},   {"xbutton1.bmp", "Picture7"},
    {"xbutton2.bmp", "Picture8"},  {"xbutton3.bmp", "Picture9"},  {"xbutton4.bmp", "Picture11"},
    {"position.bmp", "Picture12"}, {"volume.bmp", "Picture13"},   {"options.bmp", "Picture10"},
    {"help.bmp", "Picture14"},     {"playlist.bmp", "Picture15"}, {"hideremote.bmp", "Picture5"},
    {"hideall.bmp", "Picture16"},  {"exit.bmp", "Picture1"},      {"resize.bmp", "Picture17"},
    {"resize.bmp", "Picture18"},
}};

inline constexpr char kSkinsFolderName[] = "Skins";
inline constexpr char kSkinColorsName[] = "kvn_colors.cfg";
inline constexpr int kSkinColorCount = 12;

// A Windows colour value (0x00BBGGRR).
using ColorValue = std::uint32_t;
// Records 1 to 12 of a colours file; a record that is empty or not a colour stays unset, and
// every one stays unset when the file is empty or cannot be opened.
using SkinColors = std::array<std::optional<ColorValue>, kSkinColorCount>;

// The skin name that the options name: record 9 of the settings folder's options.cfg when that
// file is not empty.
std::string skinNameFromOptions(const std::filesystem::path& settingsFolder);
std::filesystem::path skinFolder(const std::filesystem::path& programFolder,
                                 const std::string& skinName);
// Opens (creating it empty when the folder exists) and reads the colours file of a skin.
SkinColors readSkinColors(const std::filesystem::path& skinFolder);

}  // namespace kvn::player
