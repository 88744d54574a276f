#pragma once
// RecordFile: the player's settings-file format. A file of fixed-length records numbered from 1;
// record n holds one text value as an unsigned 16-bit little-endian byte count followed by that
// many single-byte characters, the rest of the record carries no meaning. A record past the end
// of the file (wholly or partly) or with count 0 reads as "". Writing record n replaces only that
// record and grows the file as needed; the file is never truncated. Opening creates a missing
// file empty; an empty file (length 0) counts as never written.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kvn::player {

class RecordFile {
 public:
  // Record lengths of the player's files.
  static constexpr int kOptionsLength = 1000;
  static constexpr int kPlaylistLength = 500;
  static constexpr int kColorsLength = 128;

  RecordFile() = default;
  // Opens (creating when missing) `path` for reading and writing; see isOpen().
  RecordFile(const std::filesystem::path& path, int recordLength);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  // Opens the file, closing any file held before. False when it can be neither opened nor
  // created (a missing folder, no rights); the object then reads as an empty file.
  bool open(const std::filesystem::path& path, int recordLength);
  bool isOpen() const { return fd_ >= 0; }
  // True when the file's length is 0 (or it could not be opened).
  bool isEmpty() const;
  // The value of record n (n >= 1); "" past the end, for count 0, or for a count that runs past
  // the record or the file.
  std::string read(int n) const;
  // Stores `text` in record n. A text longer than the record can hold (length - 2 bytes) is cut
  // to that length so that the next record stays untouched. False on a write failure.
  bool write(int n, const std::string& text);
  void close();

  int recordLength() const { return length_; }
  // The largest value a record of this file can hold.
  int capacity() const { return length_ - 2; }

 private:
  int fd_ = -1;
  int length_ = 0;
};

// Forms of numbers in record files.
// The shortest decimal text that reads back as the same single-precision value ("480", "12.5").
std::string singleText(float value);
// A decimal text as a 32-bit integer, rounded to the nearest whole number with a half going to
// the even neighbour ("2.5" -> 2, "3.5" -> 4). Empty when the text is empty, not a number, or
// out of the 32-bit range.
std::optional<std::int32_t> roundedInteger(const std::string& text);
// A decimal text as a 32-bit integer (whole-number records such as 23 to 26); digits after a
// decimal point are rounded as above. Empty for empty or non-numeric text.
std::optional<std::int32_t> integerValue(const std::string& text);
// A flag record: on when its text is "1".
inline bool flagOn(const std::string& text) {
  return text == "1";
}
// The control window's flag reading: the record's whole number equals 1.
bool numberIsOne(const std::string& text);

}  // namespace kvn::player
