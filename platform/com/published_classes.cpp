/*
 * Keeps one small file per class and server process, through which clients find running servers. A
 * server writes its start time into the file; a lookup reads it back and reports the server only
 * when that id and start time belong to a live process. Files of ended servers are deleted by the
 * lookup that finds them. Publishing and withdrawing report no errors to their caller.
 */
#include "platform/com/published_classes.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/windows/runtime_folder.h"

namespace kvn::com::detail {

using windows::ProcessAddress;

namespace {

// runtime/classes/<CLSID>-<pid>.entry
std::filesystem::path classesFolder() {
  auto folder = windows::runtimeFolder() / "classes";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path classEntryFile(const Guid& clsid, int32_t processId) {
  return classesFolder() / (clsid.toString() + "-" + std::to_string(processId) + ".entry");
}

}  // namespace

void publishClass(const Guid& clsid) {
  const auto self = windows::thisProcess();
  const auto file = classEntryFile(clsid, self.processId);
  // Written under another name and then renamed, so a lookup never reads a half-written start
  // time. The name starts with a dot and ends in .tmp, so publishedServers passes it over.
  const auto temp = file.parent_path() / ("." + file.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::trunc);
    out << self.startTime;
    if (!out)
      return;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
}

void withdrawClass(const Guid& clsid) {
  std::error_code ec;
  std::filesystem::remove(classEntryFile(clsid, windows::thisProcess().processId), ec);
}

// The published server of a class with this process id, when it is alive.
std::optional<ProcessAddress> publishedServer(const Guid& clsid, int32_t processId) {
  const auto file = classEntryFile(clsid, processId);
  std::ifstream in(file);
  uint64_t startTime = 0;
  if (!(in >> startTime))
    return std::nullopt;
  const ProcessAddress address{processId, startTime};
  if (!windows::isAlive(address)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return std::nullopt;
  }
  return address;
}

// Every live published server of the class.
std::vector<ProcessAddress> publishedServers(const Guid& clsid) {
  std::vector<ProcessAddress> servers;
  const std::string prefix = clsid.toString() + "-";
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(classesFolder(), ec)) {
    const auto name = item.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || item.path().extension() != ".entry")
      continue;
    // The 6 is the length of ".entry": with a 39-character prefix, a 49-character name leaves 4
    // characters for the process id.
    const std::string pidText = name.substr(prefix.size(), name.size() - prefix.size() - 6);
    int32_t pid = 0;
    try {
      pid = std::stoi(pidText);
    } catch (...) {
      continue;
    }
    if (auto server = publishedServer(clsid, pid))
      servers.push_back(*server);
  }
  return servers;
}

}  // namespace kvn::com::detail
