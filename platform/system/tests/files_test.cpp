// File and folder services on real files in a temporary folder.
#include "platform/system/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "tests/support/temp_dir.h"

namespace kvn::system {
namespace {

using kvn::test::readFile;
using kvn::test::TempDir;
using kvn::test::writeFile;

mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::size_t entriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(Files, ProgramAndTemporaryFolders) {
  const auto program = programFile();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(program.is_absolute());
  EXPECT_EQ(program.filename(), "system_files_test");
  EXPECT_EQ(programFolder() / program.filename(), program);

  TempDir folder;
  const char* saved = ::getenv("TMPDIR");
  const std::string savedText = saved ? saved : "";
  ::setenv("TMPDIR", folder.path().c_str(), 1);
  EXPECT_EQ(temporaryFolder(), folder.path().string() + "/");
  ::setenv("TMPDIR", (folder / "missing").c_str(), 1);
  EXPECT_EQ(temporaryFolder(), "/tmp/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(temporaryFolder(), "/tmp/");
  if (saved) {
    ::setenv("TMPDIR", savedText.c_str(), 1);
  }
}

TEST(Files, ExistsAndDelete) {
  TempDir folder;
  writeFile(folder / "a.txt", "a");
  std::filesystem::create_directory(folder / "sub");
  EXPECT_TRUE(fileExists(folder / "a.txt"));
  EXPECT_TRUE(fileExists(folder / "sub"));
  EXPECT_FALSE(folderExists(folder / "a.txt"));
  EXPECT_TRUE(folderExists(folder / "sub"));
  EXPECT_FALSE(fileExists(folder / "b.txt"));
  EXPECT_FALSE(fileExists(""));

  struct Case {
    std::filesystem::path path;
    ErrorCode expected;
  };
  const std::vector<Case> cases = {
      {folder / "a.txt", kErrorSuccess},
      {folder / "a.txt", kErrorFileNotFound},
      {folder / "nofolder" / "a.txt", kErrorPathNotFound},
      {folder / "sub", kErrorAccessDenied},
  };
  for (const auto& row : cases) {
    setLastError(kErrorSuccess);
    EXPECT_EQ(deleteFile(row.path), row.expected) << row.path;
    EXPECT_EQ(lastError(), row.expected) << row.path;
  }
  EXPECT_FALSE(fileExists(folder / "a.txt"));
  EXPECT_TRUE(folderExists(folder / "sub"));
}

TEST(Files, CopyKeepsBytesAndModeAndHonoursFailIfExists) {
  TempDir folder;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7);
  }
  writeFile(folder / "tool", bytes);
  ::chmod((folder / "tool").c_str(), 0750);

  ASSERT_EQ(copyFile(folder / "tool", folder / "copy", true), kErrorSuccess);
  EXPECT_EQ(readFile(folder / "copy"), bytes);
  EXPECT_EQ(modeOf(folder / "copy"), 0750u);

  writeFile(folder / "other", "keep me");
  EXPECT_EQ(copyFile(folder / "tool", folder / "other", true), kErrorFileExists);
  EXPECT_EQ(readFile(folder / "other"), "keep me");
  EXPECT_EQ(copyFile(folder / "tool", folder / "other", false), kErrorSuccess);
  EXPECT_EQ(readFile(folder / "other"), bytes);

  EXPECT_EQ(copyFile(folder / "missing", folder / "x", false), kErrorFileNotFound);
  EXPECT_EQ(copyFile(folder / "tool", folder / "nofolder" / "x", false), kErrorPathNotFound);
  std::filesystem::create_directory(folder / "sub");
  EXPECT_EQ(copyFile(folder / "sub", folder / "x", false), kErrorAccessDenied);
  EXPECT_EQ(copyFile(folder / "tool", folder / "sub", false), kErrorAccessDenied);
  EXPECT_EQ(copyFile(folder / "tool", folder / "tool", false), kErrorSharingViolation);
  EXPECT_EQ(readFile(folder / "tool"), bytes);
  // Failed copies leave nothing behind: tool, copy, other, sub.
  EXPECT_EQ(entriesIn(folder.path()), 4u);
}

TEST(Files, MoveRenamesAndRefusesToReplaceUnlessAsked) {
  TempDir folder;
  writeFile(folder / "a", "A");
  writeFile(folder / "b", "B");
  EXPECT_EQ(moveFile(folder / "a", folder / "b", 0), kErrorFileExists);
  EXPECT_EQ(readFile(folder / "b"), "B");
  EXPECT_EQ(moveFile(folder / "a", folder / "b", kMoveReplaceExisting), kErrorSuccess);
  EXPECT_EQ(readFile(folder / "b"), "A");
  EXPECT_FALSE(fileExists(folder / "a"));
  EXPECT_EQ(moveFile(folder / "a", folder / "c", 0), kErrorFileNotFound);
  EXPECT_EQ(moveFile(folder / "b", folder / "nofolder" / "c", 0), kErrorPathNotFound);

  std::filesystem::create_directories(folder / "dir" / "inner");
  writeFile(folder / "dir" / "inner" / "f", "F");
  EXPECT_EQ(moveFile(folder / "dir", folder / "moved", 0), kErrorSuccess);
  EXPECT_EQ(readFile(folder / "moved" / "inner" / "f"), "F");
}

TEST(Files, MoveAcrossFileSystemsCopiesWhenAllowed) {
  TempDir here;
  const std::filesystem::path shm = "/dev/shm";
  struct stat a {
  }, b{};
  if (::stat(here.path().c_str(), &a) != 0 || ::stat(shm.c_str(), &b) != 0 ||
      a.st_dev == b.st_dev || ::access(shm.c_str(), W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  const auto other = shm / ("kvn-move-" + std::to_string(::getpid()));
  std::filesystem::remove_all(other);
  ASSERT_EQ(createFolder(other), kErrorSuccess);
  writeFile(here / "f", "data");
  ::chmod((here / "f").c_str(), 0700);
  EXPECT_EQ(moveFile(here / "f", other / "f", kMoveReplaceExisting), kErrorNotSameDevice);
  EXPECT_EQ(moveFile(here / "f", other / "f", kMoveCopyAllowed), kErrorSuccess);
  EXPECT_EQ(readFile(other / "f"), "data");
  EXPECT_EQ(modeOf(other / "f"), 0700u);
  EXPECT_FALSE(fileExists(here / "f"));
  std::filesystem::remove_all(other);
}

TEST(Files, CreateAndRemoveFolders) {
  TempDir folder;
  struct Case {
    const char* what;
    ErrorCode (*operation)(const std::filesystem::path&);
    std::filesystem::path path;
    ErrorCode expected;
  };
  writeFile(folder / "file", "x");
  const std::vector<Case> cases = {
      {"create", createFolder, folder / "new", kErrorSuccess},
      {"create again", createFolder, folder / "new", kErrorAlreadyExists},
      {"create without parent", createFolder, folder / "no" / "new", kErrorPathNotFound},
      {"create inner", createFolder, folder / "new" / "inner", kErrorSuccess},
      {"remove not empty", removeFolder, folder / "new", kErrorDirNotEmpty},
      {"remove inner", removeFolder, folder / "new" / "inner", kErrorSuccess},
      {"remove emptied", removeFolder, folder / "new", kErrorSuccess},
      {"remove missing", removeFolder, folder / "new", kErrorFileNotFound},
      {"remove a file", removeFolder, folder / "file", kErrorDirectory},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(row.operation(row.path), row.expected) << row.what;
  }
}

TEST(Files, UniqueTemporaryFileNames) {
  TempDir folder;
  std::set<std::filesystem::path> names;
  for (int i = 0; i < 20; ++i) {
    std::filesystem::path name;
    ASSERT_EQ(uniqueTemporaryFileName(folder.path(), "Delta", 0, name), kErrorSuccess);
    EXPECT_EQ(name.parent_path(), folder.path());
    const std::string file = name.filename().string();
    EXPECT_EQ(file.rfind("Del", 0), 0u) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".tmp");
    EXPECT_LE(file.size(), 11u);
    EXPECT_TRUE(fileExists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);

  std::filesystem::path given;
  ASSERT_EQ(uniqueTemporaryFileName(folder.path(), "Del", 0x51A2B, given), kErrorSuccess);
  EXPECT_EQ(given, folder / "Del1A2B.tmp");
  EXPECT_FALSE(fileExists(given));
  EXPECT_EQ(uniqueTemporaryFileName(folder / "missing", "Del", 0, given), kErrorPathNotFound);
}

}  // namespace
}  // namespace kvn::system
