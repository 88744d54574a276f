#include "writer/server/desktop_association.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/default_applications.h"
#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/desktop/user_file.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/system/command_line.h"
#include "writer/server/player_entry.h"

namespace kvn::writer {
namespace {

constexpr char kEntryGroup[] = "Desktop Entry";

// The player's file types by the names Debian's shared MIME database gives them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kMimeTypes{{
    {".asf", "application/vnd.ms-asf"},
    {".asx", "audio/x-ms-asx"},
    {".wma", "audio/x-ms-wma"},
    {".avi", "video/x-msvideo"},
    {".mp3", "audio/mpeg"},
    {".wav", "audio/x-wav"},
    {".mpeg", "video/mpeg"},
    {".wmv", "video/x-ms-wmv"},
}};

bool isFilePlaceholder(const std::string& argument) {
  return argument == "%L" || argument == "%l" || argument == "%1";
}

// The command as an Exec value; empty for an empty command, nullopt when it cannot be one.
std::optional<std::string> execOf(std::string_view command) {
  std::vector<desktop::ExecArgument> arguments;
  for (std::string& argument : system::splitCommandLine(command)) {
    const bool file = isFilePlaceholder(argument);
    arguments.push_back({file ? "f" : std::move(argument), file});
  }
  if (arguments.empty() || (arguments.size() == 1 && arguments[0].text.empty())) {
    return std::string();
  }
  return desktop::execValue(arguments);
}

// The shipped entry with the given Exec.
desktop::KeyFile playerEntry(const std::string& exec) {
  desktop::KeyFile entry(kPlayerEntryTemplate);
  entry.setValue(kEntryGroup, "Exec", exec);
  return entry;
}

// The types the user's player entry lists, and its Exec; false when there is no entry.
bool readPlayerEntry(std::vector<std::string>& types, std::string& exec) {
  std::string text;
  if (!desktop::readWholeFile(playerEntryFile(), text)) {
    return false;
  }
  const desktop::KeyFile entry(text);
  types = desktop::splitList(entry.value(kEntryGroup, "MimeType").value_or(""));
  exec = entry.value(kEntryGroup, "Exec").value_or("");
  return true;
}

bool writePlayerEntry(const std::vector<std::string>& types, const std::string& exec) {
  desktop::KeyFile entry = playerEntry(exec);
  entry.setValue(kEntryGroup, "MimeType", desktop::joinList(types));
  return desktop::writeUserFile(playerEntryFile(), entry.text());
}

}  // namespace

std::optional<std::string_view> desktopMimeTypeOf(std::string_view extension) {
  std::string lower(extension);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [ext, type] : kMimeTypes) {
    if (ext == lower) {
      return type;
    }
  }
  return std::nullopt;
}

std::filesystem::path playerEntryFile() {
  return desktop::applicationsFolder() / std::string(kPlayerEntryId);
}

std::filesystem::path loginStartFile() {
  return desktop::autostartFolder() / std::string(kPlayerEntryId);
}

bool associatePlayer(std::string_view extension, std::string_view command) {
  const auto type = desktopMimeTypeOf(extension);
  const auto exec = execOf(command);
  if (!type || (exec && exec->empty())) {
    return true;
  }
  if (!exec) {
    return false;
  }
  std::vector<std::string> types;
  std::string oldExec;
  readPlayerEntry(types, oldExec);
  if (std::find(types.begin(), types.end(), *type) == types.end()) {
    types.emplace_back(*type);
  }
  return writePlayerEntry(types, *exec) && desktop::makeDefaultApplication(*type, kPlayerEntryId);
}

bool dissociatePlayer(std::string_view extension) {
  const auto type = desktopMimeTypeOf(extension);
  if (!type) {
    return true;
  }
  const bool unlisted = desktop::removeDefaultApplication(*type, kPlayerEntryId);
  std::vector<std::string> types;
  std::string exec;
  if (!readPlayerEntry(types, exec) ||
      std::find(types.begin(), types.end(), *type) == types.end()) {
    return unlisted;
  }
  std::erase(types, *type);
  const bool entry =
      types.empty() ? desktop::removeUserFile(playerEntryFile()) : writePlayerEntry(types, exec);
  return unlisted && entry;
}

bool startAtLogin(std::string_view command) {
  const auto exec = execOf(command);
  if (!exec) {
    return false;
  }
  if (exec->empty()) {
    return stopStartingAtLogin();
  }
  desktop::KeyFile entry = playerEntry(*exec);
  entry.setValue(kEntryGroup, "Comment", "Starts Korvane in the tray when you log in");
  return desktop::writeUserFile(loginStartFile(), entry.text());
}

bool stopStartingAtLogin() {
  return desktop::removeUserFile(loginStartFile());
}

}  // namespace kvn::writer
