#pragma once
// RemovalJournal: what a removal has taken from the shared-file counts, kept so that a run
// that was stopped half-way (killed, or ended by a failure) and is started again takes every
// reference exactly once.
//
// One journal per application folder, kept with the per-user state beside the
// pending-operations list (pending_file_operations.h), never in the application folder: the
// file "removal-journal-<16 hex digits>", the digits a hash of the folder's full path. It
// holds a header record (the magic text and the folder's path) and then one record per count,
// each the count's value name, a NUL byte, the count read before the reference was taken in
// decimal and a NUL byte. A record is written and flushed to disk before its count is changed;
// a torn last record (a write cut short) is left out when reading and cut off before the next
// record is written. A run that reaches its end
// removes the journal.
//
// Only one removal runs per setup log at a time (the application model holds a lock on the
// log), so the journal has one writer.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace kvn::uninstaller {

class RemovalJournal {
 public:
  // Reads what an earlier run of the folder's removal recorded (nothing when none).
  explicit RemovalJournal(const std::string& appFolder);

  // The count an earlier run read for this value (compared without regard to ASCII letter
  // case, as value names are) before it took its reference.
  std::optional<std::uint32_t> Recorded(const std::string& valueName) const;
  // Records the count read for the value; false when the record cannot be written and
  // flushed (then the count must not be changed).
  bool Record(const std::string& valueName, std::uint32_t count);
  // At the end of a run.
  void Remove();

  const std::filesystem::path& file() const { return file_; }

 private:
  std::string folder_;
  std::filesystem::path file_;
  bool started_ = false;    // the file holds this folder's header
  std::size_t length_ = 0;  // the length of its whole records
  std::unordered_map<std::string, std::uint32_t> recorded_;
};

}  // namespace kvn::uninstaller
