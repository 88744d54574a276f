#include "platform/desktop/default_applications.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/desktop/key_file.h"
#include "platform/desktop/user_file.h"
#include "platform/desktop/xdg_folders.h"

namespace kvn::desktop {
namespace {

// The user's file; false when it exists but cannot be read.
bool readList(KeyFile& list, std::string& original) {
  const std::filesystem::path file = mimeAppsListFile();
  if (!readWholeFile(file, original)) {
    std::error_code error;
    if (std::filesystem::exists(file, error) || error) {
      return false;
    }
    original.clear();
  }
  list = KeyFile(original);
  return true;
}

bool writeList(const KeyFile& list, const std::string& original) {
  const std::string text = list.text();
  return text == original || writeUserFile(mimeAppsListFile(), text);
}

std::vector<std::string> entriesOf(const KeyFile& list, std::string_view group,
                                   std::string_view mimeType) {
  const auto value = list.value(group, mimeType);
  return value ? splitList(*value) : std::vector<std::string>();
}

// Takes the entry off the type's line of the group; a line left empty goes.
void takeOff(KeyFile& list, std::string_view group, std::string_view mimeType,
             std::string_view desktopId) {
  std::vector<std::string> entries = entriesOf(list, group, mimeType);
  if (std::find(entries.begin(), entries.end(), desktopId) == entries.end()) {
    return;
  }
  std::erase(entries, desktopId);
  if (entries.empty()) {
    list.removeKey(group, mimeType);
  } else {
    list.setValue(group, mimeType, joinList(entries));
  }
}

}  // namespace

bool makeDefaultApplication(std::string_view mimeType, std::string_view desktopId) {
  KeyFile list;
  std::string original;
  if (!readList(list, original)) {
    return false;
  }
  std::vector<std::string> entries = entriesOf(list, kDefaultApplicationsGroup, mimeType);
  if (entries.empty() || entries.front() != desktopId) {
    std::erase(entries, desktopId);
    entries.insert(entries.begin(), std::string(desktopId));
    list.setValue(kDefaultApplicationsGroup, mimeType, joinList(entries));
  }
  takeOff(list, kRemovedAssociationsGroup, mimeType, desktopId);
  return writeList(list, original);
}

bool removeDefaultApplication(std::string_view mimeType, std::string_view desktopId) {
  KeyFile list;
  std::string original;
  if (!readList(list, original)) {
    return false;
  }
  takeOff(list, kDefaultApplicationsGroup, mimeType, desktopId);
  return writeList(list, original);
}

std::vector<std::string> defaultApplications(std::string_view mimeType) {
  KeyFile list;
  std::string original;
  readList(list, original);
  return entriesOf(list, kDefaultApplicationsGroup, mimeType);
}

}  // namespace kvn::desktop
