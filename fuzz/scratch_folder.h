#pragma once
// The fuzz targets whose parsers read files: a folder of the run's own in the temporary folder,
// where each input is written before it is read.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvn::fuzz {

inline const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvn-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      abort();
    }
    std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

// Writes the input to `name` in the scratch folder and answers its path.
inline std::filesystem::path writeInput(const std::string& name, const uint8_t* data, size_t size) {
  const auto file = scratchFolder() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace kvn::fuzz
