#pragma once
// Layer-private: the two kinds of AVI file behind AviFile::open.
#include <memory>
#include <string>

#include "platform/avifile/avifile.h"

namespace kvn::avifile::internal {

HResult openReadFile(const std::string& path, std::shared_ptr<AviFile>* out);
HResult createWriteFile(const std::string& path, std::shared_ptr<AviFile>* out);

}  // namespace kvn::avifile::internal
