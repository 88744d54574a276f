#pragma once
// OutputFile: how a job writes a file the user named without ever losing one. The job writes a
// temporary file of its own beside the final name (same folder, so no copy is needed at the
// end); commit() renames it over the final name once it is complete, replacing an older file of
// that name only then. keepPartial() (a job the user stopped) moves a non-empty partial file to
// the final name only where that name is free; otherwise, and on every other way out (a failure,
// a job that ends early), the temporary file is removed and every existing file stays as it was.
#include <string>

#include "platform/media/errors.h"

namespace kvn::writer {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the temporary file beside `finalPath`, with the permissions a new file of the user
  // gets; the reason (no such folder, access denied, disk full ...) when it cannot.
  media::HResult reserve(const std::string& finalPath);
  const std::string& temporaryPath() const { return temporary_; }
  const std::string& finalPath() const { return final_; }

  // The finished file takes the final name.
  media::HResult commit();
  // A stopped job's file takes the final name when that is free and it holds anything.
  void keepPartial();
  // Removes the temporary file (nothing when it was committed or kept).
  void discard();

 private:
  std::string final_;
  std::string temporary_;
};

}  // namespace kvn::writer
