#pragma once
// File: an owned handle on one open file, through which the uninstaller reads its setup log.
// Operations report failure by their results and never raise. Paths are native paths.
//
// Open modes:
//   0 read        - an existing file;
//   1 read, write - an existing file;
//   2 write       - an existing file;
//   3 write       - emptied when it exists, created when it does not.
// Any other mode fails without touching the file. Opening closes any file opened before.
#include <cstdint>
#include <string>

namespace kvn::uninstaller {

class File {
 public:
  File() = default;
  virtual ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Open(const std::string& path, int mode);
  // path = folder, a "/" unless the folder is empty or already ends in one, and the name.
  bool Open(const std::string& folder, const std::string& name, int mode);
  // As Open(folder, name, mode), or with a file of the folder whose name equals `name` without
  // regard to ASCII letter case when there is none of that exact name (so "setup.log",
  // "Setup.log" and "SETUP.LOG" find the same file on a file system that keeps case).
  bool OpenIgnoringNameCase(const std::string& folder, const std::string& name, int mode);
  void Close();
  // Takes the exclusive lock of the open file without waiting (flock: held by this open file
  // until it is closed, and refused to every other open of the file, in this process too);
  // false when another holds it or no file is open.
  bool TryLock() const;
  bool IsOpen() const { return handle_ >= 0; }

  // The file's size (low 32 bits); false and 0 when no file is open or it cannot be read.
  bool GetSize(std::uint32_t& size) const;
  // Reads up to `count` bytes; `read` gets the number read (0 when no file is open). True when
  // exactly `count` bytes were read.
  bool Read(void* buffer, std::uint32_t count, std::uint32_t& read) const;

 private:
  int handle_ = -1;
};

// folder + "/" + name, the separator added only when the folder is not empty and does not end
// in one already.
std::string JoinFolderAndName(const std::string& folder, const std::string& name);

}  // namespace kvn::uninstaller
