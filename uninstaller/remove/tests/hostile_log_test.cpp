// The removal on logs that are not what an installer writes: paths that reach outside the
// drive's folder or name it in another way than a full Windows path, other drive letters,
// other letter case, registry keys with trailing backslashes, shared lines given twice and
// counts that cannot be read. A sandbox holds the drive's folder with canary files beside,
// above and outside it; every canary must stay and every line refused must be listed as a
// leftover.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/remove/tests/removal_fixture.h"

namespace kvn::uninstaller {
namespace {

namespace fs = std::filesystem;
namespace reg = kvn::registry;
using kvn::test::readFile;
using kvn::test::writeFile;
using test::Count;
using test::SetCount;

constexpr const char* kFile = "File not removed:";
constexpr const char* kFolder = "Folder not removed:";
constexpr const char* kRegistry = "Registry entry not removed:";

// One line of the log and the leftover it must give (none when it is carried out).
struct Row {
  std::string section;
  std::string line;
  const char* leftover;
};

class UninstallerHostileLogTest : public test::RemovalFixture {
 protected:
  void SetUp() override {
    RemovalFixture::SetUp();
    root_ = sandbox_.path() / "drive";
    fs::create_directories(root_ / "App");
    fs::create_directories(sandbox_.path() / "work");
    fs::create_directories(sandbox_.path() / "outside");
    setenv("KORVANE_DRIVE_ROOT", root_.c_str(), 1);
    folder_ = fs::current_path();
    fs::current_path(sandbox_.path() / "work");  // where relative lines would be resolved
  }
  void TearDown() override {
    fs::current_path(folder_);
    unsetenv("KORVANE_DRIVE_D");
    RemovalFixture::TearDown();
  }

  // A canary: a file with its own path as its content.
  void Canary(const fs::path& file) {
    fs::create_directories(file.parent_path());
    writeFile(file, file.string());
    canaries_.push_back(file);
  }
  void ExpectCanariesIntact() const {
    for (const auto& file : canaries_) {
      EXPECT_EQ(readFile(file), file.string()) << file;
    }
  }
  // The log made of the rows (in their order, sections in the order given) and the leftovers
  // they must give, in the removal's pass order.
  static std::string LogOf(const std::vector<Row>& rows) {
    std::string log, section;
    for (const Row& row : rows) {
      if (row.section != section) {
        section = row.section;
        log += "[" + section + "]\r\n";
      }
      log += row.line + "\r\n";
    }
    return log;
  }
  static std::vector<std::string> LeftoversOf(const std::vector<Row>& rows) {
    std::vector<std::string> leftovers;
    for (const Row& row : rows) {
      if (row.leftover) {
        leftovers.push_back(std::string(row.leftover) + " \"" + row.line + "\"");
      }
    }
    return leftovers;
  }
  static void SetValue(const std::string& name, reg::ValueKind kind,
                       const std::vector<std::uint8_t>& data) {
    reg::Key key;
    ASSERT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key), 0u);
    key.setValue(name, kind, data);
  }
  static reg::Value ValueOf(const std::string& name) {
    reg::Key key;
    reg::Value value;
    EXPECT_EQ(reg::openKey(reg::Root::LocalMachine, kSharedDllsKey, key), 0u);
    EXPECT_EQ(key.queryValue(name, value), 0u) << name;
    return value;
  }

  kvn::test::TempDir sandbox_{"kvn-sandbox"};
  kvn::test::TempDir outside_{"kvn-outside"};
  fs::path root_;
  fs::path folder_;
  std::vector<fs::path> canaries_;
};

TEST_F(UninstallerHostileLogTest, OnlyWhatTheLogOwnsIsRemovedAndEveryRefusalIsListed) {
  const fs::path app = root_ / "App";
  Canary(sandbox_.path() / "above.txt");
  Canary(root_ / "beside.txt");
  Canary(app / "keep.txt");
  Canary(app / "Dup.txt");
  Canary(app / "DUP.txt");
  Canary(root_ / "Keep" / "canary.txt");
  Canary(sandbox_.path() / "outside" / "f");
  Canary(outside_ / "x.txt");
  Canary(outside_ / "s.dll");
  fs::create_directory_symlink("../../outside", app / "link");  // a folder out of the drive
  fs::create_directory_symlink("../Keep", app / "inner");       // a folder inside it
  writeFile(app / "acme.exe", "installed");
  writeFile(app / "shared.dll", "installed");
  SetCount("C:\\Program Files\\Shared\\shared.dll", 1);  // another path: not this file's count
  SetCount("C:\\App\\shared.dll", 1);
  SetCount("C:\\App\\twice.dll", 3);
  Canary(app / "twice.dll");
  for (const char* name : {"many.dll", "three.dll", "negative.dll", "binary.dll", "short.dll"}) {
    Canary(app / name);
  }
  SetValue("C:\\App\\many.dll", reg::ValueKind::String, {'m', 'a', 'n', 'y', 0});
  SetValue("C:\\App\\three.dll", reg::ValueKind::String, {'3', 0});
  SetValue("C:\\App\\negative.dll", reg::ValueKind::Dword, {1, 0, 0, 0x80});
  SetValue("C:\\App\\binary.dll", reg::ValueKind::Binary, {1, 0, 0, 0});
  SetValue("C:\\App\\short.dll", reg::ValueKind::Dword, {1, 0});
  reg::Key environment, software, settings;
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Environment", environment), 0u);
  environment.setString("PATH", "/usr/bin");
  ASSERT_EQ(reg::createKey(reg::Root::LocalMachine, "SOFTWARE", software), 0u);
  software.setString("Top", "kept");
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", settings), 0u);

  const std::string outsideFile = (outside_ / "x.txt").string();
  const std::vector<Row> rows = {
      {"SHAREDFILES", "C:\\APP\\SHARED.DLL", nullptr},          // other case: asked, then removed
      {"SHAREDFILES", "C:\\App\\twice.dll", nullptr},           // 3 -> 2
      {"SHAREDFILES", "c:\\app\\TWICE.DLL", nullptr},           // the same file again: nothing
      {"SHAREDFILES", (outside_ / "s.dll").string(), kFile},    // Linux-absolute, no count
      {"SHAREDFILES", "C:\\App\\many.dll", kFile},              // REG_SZ "many"
      {"SHAREDFILES", "C:\\App\\three.dll", kFile},             // REG_SZ "3"
      {"SHAREDFILES", "C:\\App\\negative.dll", kFile},          // top bit set
      {"SHAREDFILES", "C:\\App\\binary.dll", kFile},            // REG_BINARY
      {"SHAREDFILES", "C:\\App\\short.dll", kFile},             // a 2-byte DWORD
      {"SHAREDFILES", "D:\\App\\keep.txt", kFile},              // a drive with no folder
      {"STDFILES", "C:\\App\\.\\Sub\\..\\Twice.dll", nullptr},  // once per run, both passes
      {"STDFILES", "..\\outside\\f", kFile},                    // relative
      {"APPFILES", "C:\\APP\\ACME.EXE", nullptr},               // other case: removed
      {"APPFILES", outsideFile, kFile},
      {"APPFILES", "..\\outside\\f", kFile},
      {"APPFILES", "C:\\App\\link\\f", kFile},            // through a symlinked folder
      {"APPFILES", "C:\\App\\inner\\canary.txt", kFile},  // even one that stays inside
      {"APPFILES", "C:\\App\\dup.txt", kFile},            // two names match
      {"APPFILES", "D:\\App\\keep.txt", kFile},
      {"APPFILES", "\\App\\keep.txt", kFile},                           // rooted on no drive
      {"APPFILES", "C:App\\keep.txt", kFile},                           // drive-relative
      {"APPFILES", "\\\\server\\share\\keep.txt", kFile},               // a network path
      {"APPFILES", std::string("C:\\App\\keep.txt\0.bak", 20), kFile},  // a NUL inside
      {"APPFILES", "C:\\App\\keep.txt:stream", kFile},
      {"APPFILES", "C:\\..\\above.txt", nullptr},  // C:\above.txt, which is not there
      {"APPFOLDERS", "C:\\App\\link", kFolder},
      {"APPFOLDERS", "C:\\", kFolder},  // the drive itself
      {"APPFOLDERS", (outside_.path()).string(), kFolder},
      {"APPDIR", "..\\outside", kFolder},
      {"REGENTRY", "HKCU,Environment\\", kRegistry},                // a key directly under its root
      {"REGENTRY", "HKCU,Software\\Korvane\\Settings\\", nullptr},  // deleted
      {"REGENTRY", "HKLM,SOFTWARE\\\\", kRegistry},
      {"REGENTRY", "HKCU,Software\\\\Korvane", kRegistry},  // an empty name inside
      {"REGVALUES", "HKLM,SOFTWARE\\,Top", kRegistry},      // a value directly in SOFTWARE
  };

  test::RecordingTarget target({kSharedFileYes});
  Run(LogOf(rows), target);

  ExpectCanariesIntact();
  EXPECT_EQ(model_.leftovers, LeftoversOf(rows));
  EXPECT_FALSE(fs::exists(app / "acme.exe"));
  EXPECT_FALSE(fs::exists(app / "shared.dll"));
  EXPECT_EQ(target.events[2], "ask C:\\APP\\SHARED.DLL");
  EXPECT_EQ(target.Questions(), 1u);
  EXPECT_EQ(Count("C:\\App\\shared.dll"), -1);  // removed with its file
  EXPECT_EQ(Count("C:\\Program Files\\Shared\\shared.dll"), 1);
  EXPECT_EQ(Count("C:\\App\\twice.dll"), 2);  // one reference, however often it is listed
  // Counts that cannot be read stay as they were.
  EXPECT_EQ(ValueOf("C:\\App\\many.dll").data, (std::vector<std::uint8_t>{'m', 'a', 'n', 'y', 0}));
  EXPECT_EQ(ValueOf("C:\\App\\three.dll").kind, reg::ValueKind::String);
  EXPECT_EQ(ValueOf("C:\\App\\three.dll").data, (std::vector<std::uint8_t>{'3', 0}));
  EXPECT_EQ(ValueOf("C:\\App\\negative.dll").data, (std::vector<std::uint8_t>{1, 0, 0, 0x80}));
  EXPECT_EQ(ValueOf("C:\\App\\binary.dll").data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(ValueOf("C:\\App\\short.dll").data, (std::vector<std::uint8_t>{1, 0}));
  // Registry entries refused stay; the one with a trailing backslash that may go, went.
  std::string text;
  EXPECT_EQ(environment.getString("PATH", text), 0u);
  EXPECT_EQ(software.getString("Top", text), 0u);
  reg::Key probe;
  EXPECT_EQ(reg::openKey(reg::Root::CurrentUser, "Software\\Korvane\\Settings", probe), 2u);
  EXPECT_EQ(reg::openKey(reg::Root::CurrentUser, "Software\\Korvane", probe), 0u);
  EXPECT_TRUE(fs::is_symlink(app / "link"));
  EXPECT_TRUE(boxes_.empty());
}

// Each drive letter names a folder of its own; a letter without one names nothing, and a path
// of one letter never reaches into the folder of another.
TEST_F(UninstallerHostileLogTest, EachDriveLetterHasItsOwnFolder) {
  const fs::path d = root_ / "mnt" / "d";  // drive D: inside the folder of C:
  fs::create_directories(d);
  setenv("KORVANE_DRIVE_D", d.c_str(), 1);
  writeFile(root_ / "App" / "same.txt", "C");
  writeFile(d / "App" / "same.txt", "D");
  fs::create_directories(d / "Empty");
  Canary(d / "canary.txt");
  Canary(root_ / "App" / "keep.txt");
  const std::vector<Row> rows = {
      {"APPFILES", "d:\\app\\SAME.TXT", nullptr},     // D's, not C's
      {"APPFILES", "C:\\mnt\\d\\canary.txt", kFile},  // D's file through C's folder
      {"APPFILES", "E:\\App\\keep.txt", kFile},       // E has no folder
      {"APPFOLDERS", "C:\\mnt\\d", kFolder},          // D's folder itself
      {"APPFOLDERS", "D:\\Empty", nullptr},          {"APPFOLDERS", "D:\\", kFolder},
  };
  test::RecordingTarget target;
  Run(LogOf(rows), target);
  ExpectCanariesIntact();
  EXPECT_EQ(model_.leftovers, LeftoversOf(rows));
  EXPECT_EQ(readFile(root_ / "App" / "same.txt"), "C");
  EXPECT_FALSE(fs::exists(d / "App" / "same.txt"));
  EXPECT_FALSE(fs::exists(d / "Empty"));
  EXPECT_TRUE(fs::exists(d));
}

// A SharedDLLs key that cannot be opened leaves every shared file and lists it.
TEST_F(UninstallerHostileLogTest, SharedFilesStayWhenTheirCountsCannotBeOpened) {
  Canary(root_ / "App" / "shared.dll");
  ASSERT_EQ(reg::deleteTree(reg::Root::LocalMachine, kSharedDllsKey), 0u);
  const std::vector<Row> rows = {{"SHAREDFILES", "C:\\App\\shared.dll", kFile},
                                 {"STDFILES", "C:\\App\\missing.dll", nullptr}};
  test::RecordingTarget target({kSharedFileYes});
  Run(LogOf(rows), target);
  ExpectCanariesIntact();
  EXPECT_EQ(model_.leftovers, LeftoversOf(rows));
  EXPECT_EQ(target.Questions(), 0u);
}

}  // namespace
}  // namespace kvn::uninstaller
