// Files of the user's folders: written whole, only inside the data and config homes.
#include "platform/desktop/user_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/desktop/xdg_folders.h"
#include "tests/support/private_desktop.h"

namespace kvn::desktop {
namespace {

namespace fs = std::filesystem;

int modeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(XdgFoldersTest, VariablesCountOnlyWhenAbsolute) {
  test::PrivateDesktop desktop;
  EXPECT_EQ(configHome(), desktop.configHome());
  EXPECT_EQ(dataHome(), desktop.dataHome());
  EXPECT_EQ(autostartFolder(), desktop.configHome() / "autostart");
  EXPECT_EQ(applicationsFolder(), desktop.dataHome() / "applications");
  EXPECT_EQ(mimeAppsListFile(), desktop.configHome() / "mimeapps.list");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(configHome(), desktop.home() / ".config");
  EXPECT_EQ(dataHome(), desktop.home() / ".local/share");
}

TEST(UserFileTest, WritesWholeFilesAndMakesMissingFoldersPrivate) {
  test::PrivateDesktop desktop;
  fs::remove_all(desktop.configHome());
  const fs::path file = desktop.configHome() / "autostart" / "korvane.desktop";
  ASSERT_TRUE(writeUserFile(file, "first\n"));
  EXPECT_EQ(modeOf(desktop.configHome()), 0700);
  EXPECT_EQ(modeOf(file.parent_path()), 0700);
  EXPECT_EQ(modeOf(file), 0644);
  ASSERT_TRUE(writeUserFile(file, "second\n", 0755));
  std::string text;
  ASSERT_TRUE(readWholeFile(file, text));
  EXPECT_EQ(text, "second\n");
  EXPECT_EQ(modeOf(file), 0755);
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"korvane.desktop"});
  ASSERT_TRUE(removeUserFile(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(removeUserFile(file)) << "a file that is not there is gone";
}

TEST(UserFileTest, RefusesEverythingOutsideTheUsersFolders) {
  test::PrivateDesktop desktop;
  const fs::path outside = desktop.home() / "elsewhere.txt";
  const fs::path canary = desktop.home() / "canary.txt";
  test::writeFile(canary, "keep");
  for (const fs::path& path :
       {outside, canary, desktop.configHome() / ".." / "canary.txt",
        desktop.configHome() / "autostart/../../canary.txt", fs::path("relative/file"),
        desktop.configHome(), desktop.dataHome() / "."}) {
    errno = 0;
    EXPECT_FALSE(isInsideUserFolders(path)) << path;
    EXPECT_FALSE(writeUserFile(path, "x")) << path;
    EXPECT_EQ(errno, EPERM) << path;
    EXPECT_FALSE(removeUserFile(path)) << path;
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(test::readFile(canary), "keep");
  EXPECT_TRUE(isInsideUserFolders(desktop.dataHome() / "korvane" / ".." / "applications/a"));
}

TEST(UserFileTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  test::PrivateDesktop desktop;
  const fs::path folder = desktop.configHome() / "korvane";
  fs::create_directories(folder);
  const fs::path file = folder / "settings";
  test::writeFile(file, "old");
  // A file where a folder is needed: the write cannot even begin.
  test::writeFile(desktop.configHome() / "blocker", "");
  EXPECT_FALSE(writeUserFile(desktop.configHome() / "blocker" / "x", "new"));
  EXPECT_EQ(errno, ENOTDIR);
  // A folder where the file is: the rename fails after the temporary file was written.
  fs::create_directories(folder / "taken");
  test::writeFile(folder / "taken" / "inside", "");
  EXPECT_FALSE(writeUserFile(folder / "taken", "new"));
  EXPECT_EQ(test::readFile(file), "old");
  std::vector<std::string> names = namesIn(folder);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"settings", "taken"}));
}

}  // namespace
}  // namespace kvn::desktop
