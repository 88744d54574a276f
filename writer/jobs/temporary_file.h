#pragma once
// TemporaryFile: a job's own file in the temporary folder, made under a fresh name that no other
// job or user can hold (created owner-only, never opened by name before), and removed when the
// object goes, whatever the job's outcome.
#include <string>

#include "platform/media/errors.h"

namespace kvn::writer {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates `stem`-XXXXXX`extension` (e.g. "kwavitmp", ".avi") in the temporary folder.
  media::HResult create(const std::string& stem, const std::string& extension);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kvn::writer
