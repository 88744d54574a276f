#include "player/shell/playlist_file.h"

#include <algorithm>

#include "player/records/record_file.h"

namespace kvn::player {

PlaylistContents readPlaylistFile(const std::filesystem::path& file) {
  PlaylistContents contents;
  RecordFile records(file, RecordFile::kPlaylistLength);
  long count = integerValue(records.read(1)).value_or(0);
  // A count larger than the file can hold names records that do not exist; it is not trusted.
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  const long recordsInFile = error ? 0 : static_cast<long>(size / RecordFile::kPlaylistLength);
  count = std::clamp(count, 0L, std::max(0L, (recordsInFile - 1) / 2));
  contents.repeat = records.read(2) != "0";
  for (long i = 1; i <= count; ++i) {
    const int nameRecord = static_cast<int>(2 * i + 1);
    contents.entries.push_back({records.read(nameRecord), records.read(nameRecord + 1)});
  }
  return contents;
}

bool writePlaylistFile(const std::filesystem::path& file, const PlaylistContents& contents) {
  RecordFile records(file, RecordFile::kPlaylistLength);
  if (!records.isOpen()) {
    return false;
  }
  const size_t capacity = static_cast<size_t>(records.capacity());
  std::vector<const PlaylistEntry*> kept;
  for (const PlaylistEntry& entry : contents.entries) {
    if (entry.name.size() <= capacity && entry.path.size() <= capacity) {
      kept.push_back(&entry);
    }
  }
  bool ok = records.write(1, std::to_string(kept.size()));
  ok = records.write(2, contents.repeat ? "1" : "0") && ok;
  int record = 3;
  for (const PlaylistEntry* entry : kept) {
    ok = records.write(record, entry->name) && ok;
    ok = records.write(record + 1, entry->path) && ok;
    record += 2;
  }
  return ok;
}

std::string playlistNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace kvn::player
