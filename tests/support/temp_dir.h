#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests use it for settings files, stores and generated media.
#include <filesystem>
#include <string>

namespace kvn::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "kvn-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

}  // namespace kvn::test
