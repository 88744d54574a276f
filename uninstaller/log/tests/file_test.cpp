// The file handle of the log reader: open modes, size and reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "uninstaller/log/file.h"

namespace kvn::uninstaller {
namespace {

using kvn::test::readFile;
using kvn::test::TempDir;
using kvn::test::writeFile;

TEST(UninstallerFileTest, OpenModesOnExistingAndMissingFiles) {
  TempDir dir;
  struct Case {
    int mode;
    bool opensExisting, opensMissing;
  };
  const Case cases[] = {{0, true, false}, {1, true, false},  {2, true, false},
                        {3, true, true},  {4, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    const std::string existing = (dir / ("e" + std::to_string(c.mode))).string();
    const std::string missing = (dir / ("m" + std::to_string(c.mode))).string();
    writeFile(existing, "content");
    File file;
    EXPECT_EQ(file.Open(existing, c.mode), c.opensExisting) << c.mode;
    EXPECT_EQ(file.IsOpen(), c.opensExisting);
    file.Close();
    EXPECT_EQ(readFile(existing), c.mode == 3 ? "" : "content") << c.mode;  // 3 empties it
    EXPECT_EQ(file.Open(missing, c.mode), c.opensMissing) << c.mode;
    EXPECT_EQ(std::filesystem::exists(missing), c.opensMissing) << c.mode;
  }
  File folder;
  EXPECT_FALSE(folder.Open(dir.path().string(), 0));  // a folder is no file
}

TEST(UninstallerFileTest, SizeAndReads) {
  TempDir dir;
  writeFile(dir / "empty", "");
  writeFile(dir / "five", "12345");
  File file;
  std::uint32_t size = 99, read = 99;
  char buffer[8] = {};
  EXPECT_FALSE(file.GetSize(size));  // nothing open
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(file.Read(buffer, 1, read));
  EXPECT_EQ(read, 0u);

  ASSERT_TRUE(file.Open(dir.path().string(), "empty", 0));
  EXPECT_TRUE(file.GetSize(size));
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(file.Read(buffer, 0, read));  // 0 of 0 bytes succeeds
  EXPECT_EQ(read, 0u);

  ASSERT_TRUE(file.Open(dir.path().string() + "/", "five", 0));  // reopening closes the first
  EXPECT_TRUE(file.GetSize(size));
  EXPECT_EQ(size, 5u);
  EXPECT_TRUE(file.Read(buffer, 3, read));
  EXPECT_EQ(std::string(buffer, read), "123");
  EXPECT_FALSE(file.Read(buffer, 8, read));  // fewer than asked for
  EXPECT_EQ(std::string(buffer, read), "45");
}

TEST(UninstallerFileTest, JoinAddsOneSeparator) {
  EXPECT_EQ(JoinFolderAndName("", "a"), "a");
  EXPECT_EQ(JoinFolderAndName("/x", "a"), "/x/a");
  EXPECT_EQ(JoinFolderAndName("/x/", "a"), "/x/a");
}

}  // namespace
}  // namespace kvn::uninstaller
