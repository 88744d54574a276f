#pragma once
// DriveEntries: the files and folders that the setup log's paths name, found safely below
// their drive's folder (native_path.h), for one removal run.
//
// Only a full Windows path names an entry; anything else (a native or relative path, a path
// on a letter without a folder, a network path) is refused, so the removal lists it as a
// leftover and never touches it. An accepted path is walked name by name from its drive's
// open folder:
//   - names match without regard to ASCII letter case, as Windows names do; when several
//     names of a folder match one name of the path, the path is refused;
//   - a symbolic link is never followed to a folder, wherever it points: the path is refused
//     (a link as the last name is itself the entry: it is deleted, never what it points to);
//   - a path that passes through, or names, the folder of another drive letter is refused,
//     so that two letters never name the same file; so is the drive's folder itself.
// A path whose folders or last name are not there names a missing entry.
//
// Every operation works on the folder opened by the walk and the name found in it, so a
// folder swapped for a link after the walk is not followed either. A folder's names are read
// once per run (and kept up to date with what the run removes), so a run is linear in the
// length of its log.
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/system/error_codes.h"

namespace kvn::uninstaller {

// An owned descriptor of an open folder.
class FolderHandle {
 public:
  FolderHandle() = default;
  explicit FolderHandle(int fd) : fd_(fd) {}
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class DriveEntries {
 public:
  enum class State { Refused, Missing, Present };
  struct Entry {
    State state = State::Refused;
    FolderHandle folder;  // the folder that holds the entry (none when a folder is missing)
    std::string name;     // its name in that folder, as stored there
    std::string native;   // its native path
  };

  // Opens the folders of the drive letters that have one.
  DriveEntries();
  ~DriveEntries();
  DriveEntries(const DriveEntries&) = delete;
  DriveEntries& operator=(const DriveEntries&) = delete;

  Entry Find(std::string_view logPath);

  // Deletes a file (never a folder): 0; 2 when it is missing; 5 for a folder, a refused entry
  // or when the system denies it; another code for other failures.
  kvn::system::ErrorCode DeleteFile(const Entry& entry);
  // Removes an empty folder: 0; 2 when it is missing; 267 when it is no folder (a link
  // included); 145 when it is not empty; 5 for a refused entry or when the system denies it.
  kvn::system::ErrorCode RemoveFolder(const Entry& entry);
  // Adds the owner's write permission to a file that lacks it; false when there was nothing
  // to add or it failed.
  bool MakeWritable(const Entry& entry);

 private:
  using Identity = std::pair<dev_t, ino_t>;
  // The names of one folder by their lower-case form.
  struct Listing {
    bool readable = false;
    std::unordered_map<std::string, std::vector<std::string>> names;
  };
  struct Drive {
    FolderHandle folder;
    std::string path;
  };
  enum class Match { None, One, Several };

  Match Lookup(int folder, const std::string& name, std::string& found);
  Listing& ListingOf(int folder);
  bool IsOtherDrive(int folder, char letter) const;
  void Forget(int folder, const std::string& name);

  std::unique_ptr<Drive> drives_[26];
  std::map<Identity, std::string> driveFolders_;  // the drives' folders and their letters
  std::map<Identity, Listing> listings_;
};

}  // namespace kvn::uninstaller
