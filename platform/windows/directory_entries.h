#pragma once
// Inside the window layer: the window directory's entries, one file per window in the folder
// "windows" of the runtime folder, written whole and renamed into place so that readers never
// see half an entry. An entry whose process has ended is removed by the next reader.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/process_address.h"
#include "platform/windows/window_id.h"

namespace kvn::windows::detail {

struct Entry {
  WindowId id;
  ProcessAddress process;
  uint64_t order = 0;  // higher is nearer the top of the window order
  std::string className;
  std::string caption;
  uint64_t nativeHandle = 0;
};

std::filesystem::path entriesFolder();
std::string entryFileName(WindowId id);
// A system-wide rising stamp for the window order (the same clock in every process).
uint64_t orderStamp();
void writeEntry(const Entry& entry);
void removeEntry(WindowId id);
// The live entry of one window.
std::optional<Entry> liveEntry(WindowId id);
// Every live entry, top of the window order first.
std::vector<Entry> liveEntries();

}  // namespace kvn::windows::detail
