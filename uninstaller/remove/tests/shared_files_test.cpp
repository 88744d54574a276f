// Shared-file reference counts in a real registry store, deletion now or at the next start,
// the WinInit.Ini writer, the pending-operations list and the question's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/tests/drive_fixture.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;
using kvn::test::readFile;
using kvn::test::writeFile;

class UninstallerSharedFilesTest : public test::DriveFixture {
 protected:
  static reg::Key SharedDlls() {
    reg::Key key;
    EXPECT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key), 0u);
    return key;
  }
};

TEST_F(UninstallerSharedFilesTest, DecrementCountByStoredValue) {
  const reg::Key key = SharedDlls();
  key.setDword("C:\\W\\three.dll", 3);
  key.setDword("C:\\W\\one.dll", 1);
  key.setDword("C:\\W\\zero.dll", 0);
  key.setBinary("C:\\W\\long.dll", std::vector<std::uint8_t>(8, 1));
  struct Case {
    std::string path;
    std::int32_t result;
    std::uint32_t stored;
  };
  const Case cases[] = {{"C:\\W\\three.dll", 2, 2},
                        {"C:\\W\\one.dll", 0, 0},
                        {"C:\\W\\zero.dll", 0, 0},
                        {"C:\\W\\none.dll", -1, 0},
                        {"C:\\W\\long.dll", -1, 0}};
  const SharedFileOps ops;
  for (const auto& c : cases) {
    EXPECT_EQ(ops.DecrementCount(c.path), c.result) << c.path;
    std::uint32_t stored = 0;
    if (c.result >= 0) {
      EXPECT_EQ(key.getDword(c.path, stored), 0u);
      EXPECT_EQ(stored, c.stored) << c.path;
    }
  }
  ops.DeleteCount("C:\\W\\one.dll");
  std::uint32_t stored = 0;
  EXPECT_EQ(key.getDword("C:\\W\\one.dll", stored), 2u);  // the value is gone
}

TEST_F(UninstallerSharedFilesTest, DeleteNowOrAtTheNextStart) {
  MakeFile("W\\present.dll");
  std::filesystem::create_directories(OnDrive("W/busy.dll"));  // cannot be deleted as a file
  const SharedFileOps ops;
  ops.DeleteFileOrSchedule("C:\\W\\present.dll");
  ops.DeleteFileOrSchedule("C:\\W\\missing.dll");
  ops.DeleteFileOrSchedule("C:\\W\\busy.dll");
  ops.DeleteFileOrSchedule("\\\\server\\share\\x.dll");
  EXPECT_FALSE(std::filesystem::exists(OnDrive("W/present.dll")));
  const auto pending = ReadPendingFileOperations();
  ASSERT_EQ(pending.size(), 1u);  // a missing file is not scheduled
  EXPECT_EQ(pending[0].source, OnDrive("W/busy.dll").string());
  EXPECT_EQ(pending[0].destination, "");
  EXPECT_TRUE(FileExists("C:\\W\\busy.dll"));  // a folder counts
  EXPECT_FALSE(FileExists("C:\\W\\present.dll"));
}

TEST_F(UninstallerSharedFilesTest, WinInitGetsItsRenameLines) {
  const std::string ini = (drive_.path() / "Windows" / "WinInit.Ini").string();
  const SharedFileOps ops;
  struct Case {
    std::string before;  // "<none>": no file
    std::string after;
  };
  const Case cases[] = {
      {"<none>", "[Rename]\r\nNUL=C:\\a.dll\r\n"},
      {"[Other]\r\nx=y\r\n", "[Other]\r\nx=y\r\n[Rename]\r\nNUL=C:\\a.dll\r\n"},
      {"[Other]\r\nx=y", "[Other]\r\nx=y\r\n[Rename]\r\nNUL=C:\\a.dll\r\n"},
      {"[Rename]\r\nNUL=C:\\old.dll\r\n[Next]\r\n",
       "[Rename]\r\nNUL=C:\\a.dll\r\nNUL=C:\\old.dll\r\n[Next]\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(ini);
    if (c.before != "<none>") {
      writeFile(ini, c.before);
    }
    EXPECT_TRUE(ops.WinInitAddRename("C:\\a.dll"));
    EXPECT_EQ(readFile(ini), c.after) << c.before;
  }
  std::filesystem::remove(ini);
  EXPECT_TRUE(ops.WinInitAddRename("C:\\from.dll", "C:\\to.dll"));
  EXPECT_EQ(readFile(ini), "[Rename]\r\nC:\\to.dll=C:\\from.dll\r\n");
  setenv("KORVANE_WINDOWS_FOLDER", (drive_.path() / "NoSuchFolder").c_str(), 1);
  EXPECT_FALSE(ops.WinInitAddRename("C:\\a.dll"));  // cannot be opened: not scheduled
}

TEST_F(UninstallerSharedFilesTest, ScheduleDeleteOnRebootAndTheNextStart) {
  MakeFile("Temp\\Del1.tmp");
  MakeFile("Temp\\from.txt", "moved");
  std::filesystem::create_directories(OnDrive("Temp/full"));
  MakeFile("Temp\\full\\inside");
  EXPECT_TRUE(ScheduleDeleteOnReboot(OnDrive("Temp/Del1.tmp").string()));
  EXPECT_TRUE(
      ScheduleDeleteOnReboot(OnDrive("Temp/from.txt").string(), OnDrive("Temp/to.txt").string()));
  EXPECT_TRUE(ScheduleDeleteOnReboot(OnDrive("Temp/full").string()));
  EXPECT_EQ(ReadPendingFileOperations().size(), 3u);

  EXPECT_EQ(CompletePendingFileOperations(), 2);
  EXPECT_FALSE(std::filesystem::exists(OnDrive("Temp/Del1.tmp")));
  EXPECT_EQ(readFile(OnDrive("Temp/to.txt")), "moved");
  const auto left = ReadPendingFileOperations();  // the folder that is not empty stays pending
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].source, OnDrive("Temp/full").string());
  std::filesystem::remove(OnDrive("Temp/full/inside"));
  EXPECT_EQ(CompletePendingFileOperations(), 1);
  EXPECT_TRUE(ReadPendingFileOperations().empty());
  EXPECT_FALSE(std::filesystem::exists(OnDrive("Temp/full")));

  // When the list cannot be written, the line goes to WinInit.Ini.
  writeFile(state_ / "blocker", "");
  setenv("KORVANE_PENDING_OPERATIONS", (state_ / "blocker" / "pending").c_str(), 1);
  EXPECT_TRUE(ScheduleDeleteOnReboot("/tmp/Del2.tmp"));
  EXPECT_EQ(readFile(drive_.path() / "Windows" / "WinInit.Ini"),
            "[Rename]\r\nNUL=/tmp/Del2.tmp\r\n");
}

TEST_F(UninstallerSharedFilesTest, QuestionTextNamesTheFileAndItsFolder) {
  kvn::test::TempDir app;
  writeFile(app / "Setup.log", "[COMMON]\r\n1302=Remove %1 from %2? (%1)\r\n");
  AppModel model;
  model.Open(app.path().string());
  SetMainModel(&model);
  EXPECT_EQ(SharedFilePromptText("C:\\Windows\\System\\a.dll"),
            "Remove a.dll from C:\\Windows\\System? (%1)");
  EXPECT_EQ(SharedFilePromptText("plain.dll"), "Remove plain.dll from ? (%1)");
  SetMainModel(nullptr);
  std::string folder, name;
  SplitPath("/usr/lib/x.so", folder, name);
  EXPECT_EQ(folder, "/usr/lib");
  EXPECT_EQ(name, "x.so");
}

}  // namespace
}  // namespace kvn::uninstaller
