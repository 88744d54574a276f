#include "writer/jobs/temporary_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/system/files.h"

namespace kvn::writer {

TemporaryFile::~TemporaryFile() {
  if (!path_.empty())
    unlink(path_.c_str());
}

media::HResult TemporaryFile::create(const std::string& stem, const std::string& extension) {
  if (!path_.empty())
    unlink(path_.c_str());
  path_.clear();
  const std::string pattern = system::temporaryFolder() + stem + "-XXXXXX" + extension;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), static_cast<int>(extension.size()));  // mode 0600
  if (fd < 0)
    return media::fileErrorOf(errno, media::kCannotWriteFile);
  close(fd);
  path_ = name.data();
  return media::kOk;
}

}  // namespace kvn::writer
