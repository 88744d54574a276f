// The mapping of the setup log's paths to native paths.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "uninstaller/remove/native_path.h"

namespace kvn::uninstaller {
namespace {

TEST(UninstallerNativePathTest, LogPathsMapUnderTheDriveRoot) {
  setenv("KORVANE_DRIVE_ROOT", "/srv/drive/", 1);
  struct Case {
    std::string log;
    std::optional<std::string> native;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Korvane\\kvn.exe", "/srv/drive/Program Files/Korvane/kvn.exe"},
      {"d:/a//b/./c\\", "/srv/drive/a/b/c"},
      {"C:\\..\\..\\etc\\passwd", "/srv/drive/etc/passwd"},  // never above the root
      {"C:\\a\\b\\..\\..\\..\\c", "/srv/drive/c"},
      {"C:\\a\\..\\b", "/srv/drive/b"},
      {"C:", "/srv/drive"},
      {"C:rel\\x", "/srv/drive/rel/x"},
      {"\\Windows\\WinInit.Ini", "/srv/drive/Windows/WinInit.Ini"},
      {"/opt/korvane/../x", "/opt/x"},  // native paths stay native
      {"/../..", "/"},
      {"sub\\file.txt", "sub/file.txt"},
      {"..\\up", "../up"},
      {"\\\\server\\share\\f.dll", std::nullopt},  // network paths name nothing here
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NativePath(c.log), c.native) << c.log;
  }
  setenv("KORVANE_WINDOWS_FOLDER", "/w", 1);
  EXPECT_EQ(WindowsFolder(), "/w");
  unsetenv("KORVANE_WINDOWS_FOLDER");
  EXPECT_EQ(WindowsFolder(), "/srv/drive/Windows");
  unsetenv("KORVANE_DRIVE_ROOT");
  EXPECT_EQ(NativePath("C:\\a\\b"), "/a/b");  // default root
  EXPECT_EQ(DriveRoot(), "/");
}

}  // namespace
}  // namespace kvn::uninstaller
