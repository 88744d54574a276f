// The mapping of the setup log's paths to native paths, drive letter by drive letter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "uninstaller/remove/native_path.h"

namespace kvn::uninstaller {
namespace {

class UninstallerNativePathTest : public testing::Test {
 protected:
  void TearDown() override {
    unsetenv("KORVANE_DRIVE_ROOT");
    unsetenv("KORVANE_DRIVE_C");
    unsetenv("KORVANE_DRIVE_D");
  }
};

TEST_F(UninstallerNativePathTest, LogPathsMapUnderTheirDrivesFolder) {
  setenv("KORVANE_DRIVE_ROOT", "/srv/drive/", 1);
  setenv("KORVANE_DRIVE_D", "/media/d", 1);
  struct Case {
    std::string log;
    std::optional<std::string> native;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Korvane\\kvn.exe", "/srv/drive/Program Files/Korvane/kvn.exe"},
      {"c:/a//b/./c\\", "/srv/drive/a/b/c"},
      {"C:\\..\\..\\etc\\passwd", "/srv/drive/etc/passwd"},  // never above the drive
      {"C:\\a\\b\\..\\..\\..\\c", "/srv/drive/c"},
      {"C:", "/srv/drive"},
      {"C:rel\\x", "/srv/drive/rel/x"},
      {"\\Windows\\System\\x.dll", "/srv/drive/Windows/System/x.dll"},
      {"d:\\Tools\\x.exe", "/media/d/Tools/x.exe"},  // a drive of its own
      {"E:\\Tools\\x.exe", std::nullopt},            // a letter without a folder
      {"/opt/korvane/../x", "/opt/x"},               // native paths stay native
      {"sub\\file.txt", "sub/file.txt"},
      {"..\\up", "../up"},
      {"\\\\server\\share\\f.dll", std::nullopt},  // network paths name nothing here
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NativePath(c.log), c.native) << c.log;
  }
}

TEST_F(UninstallerNativePathTest, DriveFolders) {
  EXPECT_EQ(DriveFolder('C'), "/");  // as it always was
  EXPECT_EQ(DriveFolder('D'), std::nullopt);
  setenv("KORVANE_DRIVE_ROOT", "/srv/drive", 1);
  EXPECT_EQ(DriveFolder('c'), "/srv/drive");
  setenv("KORVANE_DRIVE_C", "/srv/c//", 1);  // the letter's own setting comes first
  setenv("KORVANE_DRIVE_D", "/srv/d", 1);
  EXPECT_EQ(DriveFolder('C'), "/srv/c");
  EXPECT_EQ(DriveFolder('d'), "/srv/d");
  EXPECT_EQ(DriveFolder('1'), std::nullopt);
}

// Only a drive letter, ":" and a separator make a full Windows path; its names are resolved
// and compared without regard to case.
TEST_F(UninstallerNativePathTest, FullWindowsPaths) {
  struct Case {
    std::string log;
    std::optional<std::string> comparable;  // none: not a full Windows path
  };
  const Case cases[] = {
      {"C:\\Program Files\\Acme\\ACME.EXE", "c:\\program files\\acme\\acme.exe"},
      {"d:/A\\.\\b\\..\\C", "d:\\a\\c"},
      {"C:\\..\\x", "c:\\x"},
      {"C:\\", "c:"},
      {"C:x", std::nullopt},
      {"C:", std::nullopt},
      {"\\x", std::nullopt},
      {"/tmp/x", std::nullopt},
      {"..\\outside\\f", std::nullopt},
      {"x", std::nullopt},
      {"\\\\server\\share\\x", std::nullopt},
      {"1:\\x", std::nullopt},
      {"C:\\a:b", std::nullopt},  // a stream, no name
      {"C:\\a|b", std::nullopt},
      {"C:\\a\tb", std::nullopt},
      {std::string("C:\\a\0b", 6), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto path = ParseWindowsPath(c.log);
    EXPECT_EQ(path ? std::optional<std::string>(ComparablePath(*path)) : std::nullopt, c.comparable)
        << c.log;
  }
}

}  // namespace
}  // namespace kvn::uninstaller
