#pragma once
// playlist.cfg: the control window's playlist between runs, a record file of 500-byte records.
// Record 1 holds the number of entries as decimal text, record 2 "1" (repeat on) or "0", and
// entry i its display name in record 2i + 1 and its full path in record 2i + 2. Records past the
// last entry carry no meaning: the file is never shortened when the playlist shrinks.
#include <filesystem>
#include <string>
#include <vector>

namespace kvn::player {

struct PlaylistEntry {
  std::string name;  // the file name with its extension, without folder
  std::string path;  // the full path
  bool operator==(const PlaylistEntry&) const = default;
};

struct PlaylistContents {
  std::vector<PlaylistEntry> entries;
  // Only an exact "0" in record 2 turns repeat off; any other text, "" included, turns it on.
  bool repeat = true;
};

// Reads the file (created empty when missing). A count that is empty, not a number or negative
// reads as an empty playlist.
PlaylistContents readPlaylistFile(const std::filesystem::path& file);

// Writes the count, the repeat flag and every entry. An entry whose name or path does not fit a
// record (498 characters) is left out rather than stored cut: a cut path would name another file.
// False when the file could not be written.
bool writePlaylistFile(const std::filesystem::path& file, const PlaylistContents& contents);

// The display name of a chosen or dropped path: its text after the last folder separator.
std::string playlistNameOf(const std::string& path);

}  // namespace kvn::player
