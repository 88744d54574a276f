#include "platform/windows/directory_entries.h"

#include <time.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/windows/runtime_folder.h"
#include "platform/windows/wire_format.h"

namespace kvn::windows::detail {

namespace {
constexpr uint8_t kEntryVersion = 1;
}  // namespace

std::filesystem::path entriesFolder() {
  auto folder = runtimeFolder() / "windows";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string entryFileName(WindowId id) {
  return std::to_string(id.processId) + "-" + std::to_string(id.number) + ".entry";
}

uint64_t orderStamp() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

void writeEntry(const Entry& entry) {
  WireWriter w;
  w.u8(kEntryVersion)
      .i32(entry.id.processId)
      .u32(entry.id.number)
      .u64(entry.process.startTime)
      .u64(entry.order)
      .bytes(entry.className)
      .bytes(entry.caption)
      .u64(entry.nativeHandle);
  const auto folder = entriesFolder();
  const auto final = folder / entryFileName(entry.id);
  const auto temp = folder / ("." + entryFileName(entry.id) + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << w.data();
    if (!out)
      return;
  }
  std::error_code ec;
  std::filesystem::rename(temp, final, ec);
}

namespace {

std::optional<Entry> readEntryFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  WireReader r(data);
  Entry entry;
  if (r.u8() != kEntryVersion)
    return std::nullopt;
  entry.id.processId = r.i32();
  entry.id.number = r.u32();
  entry.process.processId = entry.id.processId;
  entry.process.startTime = r.u64();
  entry.order = r.u64();
  entry.className = r.bytes();
  entry.caption = r.bytes();
  entry.nativeHandle = r.u64();
  if (!r.ok())
    return std::nullopt;
  return entry;
}

}  // namespace

void removeEntry(WindowId id) {
  std::error_code ec;
  std::filesystem::remove(entriesFolder() / entryFileName(id), ec);
}

std::optional<Entry> liveEntry(WindowId id) {
  if (id.isNull())
    return std::nullopt;
  const auto file = entriesFolder() / entryFileName(id);
  auto entry = readEntryFile(file);
  if (!entry)
    return std::nullopt;
  if (!isAlive(entry->process)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return std::nullopt;
  }
  return entry;
}

std::vector<Entry> liveEntries() {
  std::vector<Entry> entries;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(entriesFolder(), ec)) {
    const auto name = item.path().filename().string();
    if (name.empty() || name[0] == '.' || item.path().extension() != ".entry")
      continue;
    auto entry = readEntryFile(item.path());
    if (!entry)
      continue;
    if (!isAlive(entry->process)) {
      std::error_code removeError;
      std::filesystem::remove(item.path(), removeError);
      continue;
    }
    entries.push_back(std::move(*entry));
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.order != b.order)
      return a.order > b.order;
    return a.id > b.id;
  });
  return entries;
}

}  // namespace kvn::windows::detail
