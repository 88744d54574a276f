// A damaged store: found when a process opens it, reported, kept aside and replaced by a fresh
// one, so the programs go on; and a tree walk that ends on a store whose keys form a cycle.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/registry/registry.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::registry {
namespace {

using kvn::system::kErrorKeyDeleted;
using kvn::system::kErrorSuccess;
using kvn::test::TempDir;

// Runs SQL on a store file with a connection of its own.
void runSql(const std::filesystem::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Runs the probe on a store; its result lines and what it wrote to stderr.
std::string runProbe(const std::filesystem::path& store, const std::string& operations,
                     std::string* errors = nullptr) {
  TempDir folder;
  const auto out = folder / "out.txt";
  const auto err = folder / "err.txt";
  const std::string command = "KORVANE_REGISTRY=" + kvn::test::shellQuote(store.string()) +
                              " timeout 120 " + kvn::test::shellQuote(KVN_REGISTRY_PROBE) + " " +
                              kvn::test::shellQuote(out.string()) + " " + operations + " 2>" +
                              kvn::test::shellQuote(err.string());
  EXPECT_EQ(kvn::test::runCommand(command), 0) << "the probe did not end well";
  if (errors)
    *errors = kvn::test::readFile(err);
  return kvn::test::readFile(out);
}

// A store of another process with HKCU\Software\Damaged\A\B\C, a value on B, closed again.
void makeStore(const std::filesystem::path& store) {
  EXPECT_EQ(runProbe(store,
                     "'set|HKCU|Software\\Damaged\\A\\B\\C|v|4|01000000' "
                     "'set|HKCU|Software\\Damaged\\A\\B|w|4|02000000'"),
            "0\n0\n");
}

// Sets the byte that holds a key's parent in the keys table to 0, leaving the index as it was:
// the damage a zeroed byte of the file does.
void zeroParentByteOf(const std::filesystem::path& store, const std::string& name) {
  std::string bytes = kvn::test::readFile(store);
  std::string lower = name;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A row is stored as its header, then parent (one byte for small ids), name and fold.
  const auto at = bytes.find(name + lower);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GT(at, 0u);
  ASSERT_NE(bytes[at - 1], 0);
  bytes[at - 1] = 0;
  kvn::test::writeFile(store, bytes);
}

TEST(RegistryDamagedStore, OpeningReportsTheDamageKeepsItAsideAndStartsAFreshStore) {
  const struct {
    const char* damage;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"a zeroed parent byte (table and index differ)",
       [](const std::filesystem::path& store) { zeroParentByteOf(store, "Cdamage"); }},
      {"a key made its own child's child",
       [](const std::filesystem::path& store) {
         runSql(store,
                "UPDATE keys SET parent = (SELECT id FROM keys WHERE fold = 'b')"
                " WHERE fold = 'damaged'");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    TempDir folder;
    const auto store = folder / "registry.sqlite";
    EXPECT_EQ(runProbe(store, "'set|HKCU|Software\\Cdamage|v|4|01000000'"), "0\n");
    makeStore(store);
    c.make(store);

    std::string errors;
    const std::string results =
        runProbe(store,
                 "'open|HKCU|Software' 'open|HKCU|Software\\Damaged' "
                 "'deltree|HKCU|Software' 'set|HKCU|Software\\New|v|4|03000000'",
                 &errors);
    EXPECT_EQ(results, "0 Software\n2 \n0\n0\n") << "a fresh store, usable";
    EXPECT_NE(errors.find("registry store " + store.string() + " was damaged"), std::string::npos)
        << errors;
    std::vector<std::filesystem::path> aside;
    for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
      if (item.path().filename().string().rfind("registry.sqlite.damaged-", 0) == 0 &&
          item.path().extension() != ".sqlite-wal") {
        aside.push_back(item.path());
      }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(errors.find(aside[0].string()), std::string::npos) << errors;
    EXPECT_NE(kvn::test::readFile(aside[0]).find("Damaged"), std::string::npos)
        << "the damaged store is kept as it was";

    // The next start finds the fresh store sound and says nothing.
    EXPECT_EQ(runProbe(store, "'get|HKCU|Software\\New|v'", &errors), "0 4 03000000\n");
    EXPECT_EQ(errors, "");
  }
}

TEST(RegistryDamagedStore, TreeDeleteEndsOnACycleAndNeverTakesARoot) {
  TempDir folder;
  const auto store = folder / "cycle.sqlite";
  const std::string own = getenv("KORVANE_REGISTRY");
  setenv("KORVANE_REGISTRY", store.c_str(), 1);
  Key a, b, c;
  ASSERT_EQ(createKey(Root::CurrentUser, "Software\\Cycle\\A", a), kErrorSuccess);
  ASSERT_EQ(a.create("B", b), kErrorSuccess);
  ASSERT_EQ(b.create("C", c), kErrorSuccess);
  ASSERT_EQ(b.setDword("v", 1), kErrorSuccess);
  // Damage while this process has the store open: A becomes the child of its grandchild C, and
  // the root HKEY_LOCAL_MACHINE a child of B.
  runSql(store,
         "UPDATE keys SET parent = (SELECT id FROM keys WHERE fold = 'c') WHERE fold = 'a';"
         "UPDATE keys SET parent = (SELECT id FROM keys WHERE fold = 'b')"
         " WHERE fold = 'hkey_local_machine'");

  auto deleted = std::async(std::launch::async, [&] { return a.deleteTree(""); });
  ASSERT_EQ(deleted.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "the walk did not end";
  EXPECT_EQ(deleted.get(), kErrorSuccess);
  std::uint32_t number = 0;
  EXPECT_EQ(b.getDword("v", number), kErrorKeyDeleted);
  EXPECT_EQ(c.getDword("v", number), kErrorKeyDeleted);
  KeyInfo info;
  EXPECT_EQ(a.queryInfo(info), kErrorSuccess) << "the key itself stays";
  EXPECT_EQ(info.subKeys, 0u);
  Key machine;
  EXPECT_EQ(openKey(Root::LocalMachine, "SOFTWARE\\Microsoft", machine), kErrorSuccess)
      << "a root is never part of a tree below another key";
  // Writers in other processes are not held up meanwhile.
  EXPECT_EQ(runProbe(store, "'set|HKCU|Software\\Other|v|4|01000000'"), "0\n");
  setenv("KORVANE_REGISTRY", own.c_str(), 1);
}

}  // namespace
}  // namespace kvn::registry
