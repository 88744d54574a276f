// Shared-file reference counts in a real registry store and their journal, deletion now or at
// the next start, the pending-operations list and the question's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/remove/drive_entries.h"
#include "uninstaller/remove/pending_file_operations.h"
#include "uninstaller/remove/removal_journal.h"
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
  using State = SharedCount::State;
  const reg::Key key = SharedDlls();
  key.setDword("C:\\W\\three.dll", 3);
  key.setDword("C:\\W\\one.dll", 1);
  key.setDword("C:\\W\\zero.dll", 0);
  key.setDword("C:\\W\\huge.dll", 0x80000000u);
  key.setBinary("C:\\W\\long.dll", std::vector<std::uint8_t>(8, 1));
  key.setString("C:\\W\\text.dll", "3");
  struct Case {
    std::string path;
    State state;
    std::uint32_t count;  // after the call, also as stored
  };
  const Case cases[] = {{"C:\\W\\three.dll", State::Counted, 2},
                        {"c:\\w\\ONE.DLL", State::Counted, 0},  // value names ignore case
                        {"C:\\W\\zero.dll", State::Counted, 0},
                        {"C:\\W\\none.dll", State::None, 0},
                        {"C:\\W\\huge.dll", State::Unreadable, 0x80000000u},
                        {"C:\\W\\long.dll", State::Unreadable, 0},
                        {"C:\\W\\text.dll", State::Unreadable, 0}};
  const SharedFileOps ops;
  for (const auto& c : cases) {
    const SharedCount count = ops.DecrementCount(c.path);
    EXPECT_EQ(count.state, c.state) << c.path;
    std::uint32_t stored = 0;
    if (c.state == State::Counted) {
      EXPECT_EQ(count.value, c.count) << c.path;
      EXPECT_EQ(key.getDword(c.path, stored), 0u);
      EXPECT_EQ(stored, c.count) << c.path;
    }
  }
  std::string text;
  EXPECT_EQ(key.getString("C:\\W\\text.dll", text), 0u);  // left as it was
  EXPECT_EQ(text, "3");
  std::uint32_t stored = 0;
  EXPECT_EQ(key.getDword("C:\\W\\huge.dll", stored), 0u);
  EXPECT_EQ(stored, 0x80000000u);
  ops.DeleteCount("C:\\W\\one.dll");
  EXPECT_EQ(key.getDword("C:\\W\\one.dll", stored), 2u);  // the value is gone
}

// A run started again after an interrupted one finds what that run took in its journal.
TEST_F(UninstallerSharedFilesTest, JournaledCountsAreTakenOnce) {
  using State = SharedCount::State;
  const reg::Key key = SharedDlls();
  key.setDword("C:\\W\\a.dll", 3);
  key.setDword("C:\\W\\b.dll", 2);
  key.setDword("C:\\W\\c.dll", 1);
  const std::string app = (state_ / "app").string();
  const SharedFileOps ops;
  {
    RemovalJournal first(app);
    EXPECT_EQ(ops.DecrementCount("C:\\W\\a.dll", &first).value, 2u);
    EXPECT_TRUE(first.Record("C:\\W\\b.dll", 2));  // interrupted before b's write
  }
  RemovalJournal again(app);
  EXPECT_EQ(again.Recorded("c:\\w\\A.DLL"), 3u);
  EXPECT_EQ(ops.DecrementCount("C:\\W\\a.dll", &again).value, 2u);  // taken already
  EXPECT_EQ(ops.DecrementCount("C:\\W\\b.dll", &again).value, 1u);  // taken now
  EXPECT_EQ(ops.DecrementCount("C:\\W\\c.dll", &again).value, 0u);
  std::uint32_t a = 0, b = 0, c = 0;
  key.getDword("C:\\W\\a.dll", a);
  key.getDword("C:\\W\\b.dll", b);
  key.getDword("C:\\W\\c.dll", c);
  EXPECT_EQ(std::vector<std::uint32_t>({a, b, c}), std::vector<std::uint32_t>({2, 1, 0}));
  EXPECT_EQ(again.file().parent_path(), state_.path());  // beside the pending operations
  EXPECT_TRUE(std::filesystem::exists(again.file()));
  again.Remove();
  EXPECT_FALSE(std::filesystem::exists(again.file()));
  EXPECT_EQ(RemovalJournal(app).Recorded("C:\\W\\a.dll"), std::nullopt);

  // A torn last record is left out, and cut off before the next one is written.
  {
    RemovalJournal journal(app);
    EXPECT_TRUE(journal.Record("C:\\W\\a.dll", 2));
  }
  std::ofstream(again.file(), std::ios::app) << "C:\\W\\torn";
  {
    RemovalJournal journal(app);
    EXPECT_EQ(journal.Recorded("C:\\W\\torn"), std::nullopt);
    EXPECT_TRUE(journal.Record("C:\\W\\b.dll", 1));
  }
  EXPECT_EQ(RemovalJournal(app).Recorded("C:\\W\\b.dll"), 1u);
  EXPECT_EQ(RemovalJournal(app).Recorded("C:\\W\\a.dll"), 2u);

  // A count whose taking cannot be journaled is not changed.
  writeFile(state_ / "blocker", "");
  setenv("KORVANE_PENDING_OPERATIONS", (state_ / "blocker" / "pending").c_str(), 1);
  RemovalJournal blocked(app);
  EXPECT_EQ(ops.DecrementCount("C:\\W\\b.dll", &blocked).state, State::Unreadable);
  key.getDword("C:\\W\\b.dll", b);
  EXPECT_EQ(b, 1u);
}

TEST_F(UninstallerSharedFilesTest, DeleteNowOrAtTheNextStart) {
  MakeFile("W\\present.dll");
  std::filesystem::create_directories(OnDrive("W/busy.dll"));  // cannot be deleted as a file
  const SharedFileOps ops;
  DriveEntries drives;
  EXPECT_TRUE(ops.DeleteFileOrSchedule(drives, drives.Find("C:\\W\\present.dll")));
  EXPECT_TRUE(ops.DeleteFileOrSchedule(drives, drives.Find("C:\\W\\missing.dll")));
  EXPECT_TRUE(ops.DeleteFileOrSchedule(drives, drives.Find("C:\\W\\busy.dll")));
  EXPECT_FALSE(ops.DeleteFileOrSchedule(drives, drives.Find("\\\\server\\share\\x.dll")));
  EXPECT_FALSE(std::filesystem::exists(OnDrive("W/present.dll")));
  const auto pending = ReadPendingFileOperations();
  ASSERT_EQ(pending.size(), 1u);  // a missing file is not scheduled
  EXPECT_EQ(pending[0].source, OnDrive("W/busy.dll").string());
  EXPECT_EQ(pending[0].destination, "");

  // A deferral that cannot be recorded fails, and nothing is written anywhere else.
  writeFile(state_ / "blocker", "");
  setenv("KORVANE_PENDING_OPERATIONS", (state_ / "blocker" / "pending").c_str(), 1);
  EXPECT_FALSE(ops.DeleteFileOrSchedule(drives, drives.Find("C:\\W\\busy.dll")));
  EXPECT_TRUE(std::filesystem::exists(OnDrive("W/busy.dll")));
  EXPECT_FALSE(std::filesystem::exists(drive_.path() / "Windows" / "WinInit.Ini"));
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

  // When the list cannot be written, the deletion is not scheduled and that is said.
  writeFile(state_ / "blocker", "");
  setenv("KORVANE_PENDING_OPERATIONS", (state_ / "blocker" / "pending").c_str(), 1);
  EXPECT_FALSE(ScheduleDeleteOnReboot("/tmp/Del2.tmp"));
  EXPECT_FALSE(std::filesystem::exists(drive_.path() / "Windows" / "WinInit.Ini"));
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
