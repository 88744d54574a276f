#pragma once
// A test fixture whose drive C: and pending-operations list are in folders of its own, so log
// paths such as "C:\App\a.dll" name files inside the fixture (and no other letter has a
// folder).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace kvn::uninstaller::test {

class DriveFixture : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drive_.path() / "Windows");
    setenv("KORVANE_DRIVE_ROOT", drive_.path().c_str(), 1);
    setenv("KORVANE_PENDING_OPERATIONS", (state_ / "pending").c_str(), 1);
    unsetenv("KORVANE_DRIVE_C");
  }
  void TearDown() override {
    unsetenv("KORVANE_DRIVE_ROOT");
    unsetenv("KORVANE_PENDING_OPERATIONS");
  }
  // The native file that a drive-C path of the log names ("App\a.dll" → <root>/App/a.dll).
  std::filesystem::path OnDrive(const std::string& relative) const {
    std::string native = relative;
    for (char& c : native) {
      if (c == '\\') {
        c = '/';
      }
    }
    return drive_.path() / native;
  }
  // Creates the file (and its folders) with some content.
  void MakeFile(const std::string& relative, const std::string& content = "x") const {
    const auto file = OnDrive(relative);
    std::filesystem::create_directories(file.parent_path());
    kvn::test::writeFile(file, content);
  }

  kvn::test::TempDir drive_{"kvn-drive"};
  kvn::test::TempDir state_{"kvn-state"};
};

}  // namespace kvn::uninstaller::test
