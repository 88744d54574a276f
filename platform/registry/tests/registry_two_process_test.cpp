// The store shared by two processes: one writes, the other reads, and both write at once.
// The second process is registry_probe, started through the system's process service; both
// use this test's own store (KORVANE_REGISTRY, inherited).
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/registry/registry.h"
#include "platform/system/process.h"
#include "tests/support/temp_dir.h"

namespace kvn::registry {
namespace {

using kvn::system::kErrorSuccess;
constexpr auto kLimit = std::chrono::seconds(120);  // only against hangs

// The output file goes first on the probe's command line, then one argument per operation. The
// start is checked with EXPECT because the fatal ASSERT cannot be used in a function that returns
// a value.
system::Process startProbe(const std::filesystem::path& out,
                           const std::vector<std::string>& operations) {
  std::vector<std::string> arguments{KVN_REGISTRY_PROBE, out.string()};
  arguments.insert(arguments.end(), operations.begin(), operations.end());
  system::Process probe;
  EXPECT_EQ(system::startProcess(arguments, system::StartOptions{}, probe), kErrorSuccess);
  return probe;
}

// Runs the probe to its end and returns its result lines.
std::vector<std::string> runProbe(const std::vector<std::string>& operations) {
  kvn::test::TempDir folder;
  const auto out = folder / "out.txt";
  auto probe = startProbe(out, operations);
  // The output file is read only after the probe has ended, so the answers in it are complete.
  EXPECT_EQ(probe.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(probe.exitCode(), 0);
  std::vector<std::string> lines;
  std::istringstream in(kvn::test::readFile(out));
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::string runOne(const std::string& operation) {
  const auto lines = runProbe({operation});
  // The fixed text makes a probe without output fail the caller's comparison instead of indexing
  // an empty vector.
  return lines.empty() ? "(no answer)" : lines[0];
}

Key create(Root root, const std::string& path) {
  Key key;
  EXPECT_EQ(createKey(root, path, key), kErrorSuccess) << path;
  return key;
}

TEST(RegistryTwoProcesses, OtherProcessReadsWhatThisOneWrote) {
  {
    // The keys live in a block of their own, so they go out of scope before the probe starts
    // reading.
    Key app = create(Root::CurrentUser, "Software\\Korvane\\Player");
    ASSERT_EQ(app.setDword("Volume", 75), kErrorSuccess);
    ASSERT_EQ(app.setString("", "Korvane Media"), kErrorSuccess);
    ASSERT_EQ(app.setMultiString("Recent", {"a.avi", "b.wav"}), kErrorSuccess);
    const std::vector<std::uint8_t> format{0x01, 0x00, 0x02, 0x00, 0x44, 0xAC};
    Key inproc =
        create(Root::ClassesRoot, "CLSID\\{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}\\InprocServer32");
    ASSERT_EQ(inproc.setBinary("WFEX", format), kErrorSuccess);
    Key run;
    // This key is opened, not created, so the store must already hold it.
    ASSERT_EQ(openKey(Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", run),
              kErrorSuccess);
    ASSERT_EQ(run.setString("KvnRun", "/opt/korvane/korvane.exe /START"), kErrorSuccess);
  }
  struct Case {
    std::string operation;
    std::string expected;
  };
  // An answer to get is the error code, the value type and the data bytes in hex. The DWORD 75 is
  // 0x4b, low byte first, hence "0 4 4b000000"; strings carry their ending zero byte, and the
  // multi-string a second one. Several rows use other capitals than the writes above, since lookup
  // must ignore case, while open gives back the spelling used at creation. The 259 before the
  // enumerated name is the code for no more items.
  const std::vector<Case> table = {
      {"get|HKCU|SOFTWARE\\KORVANE\\player|VOLUME", "0 4 4b000000"},
      {"get|HKCU|software\\korvane\\PLAYER|", "0 1 4b6f7276616e65204d6564696100"},
      {"get|HKCU|Software\\Korvane\\Player|recent",
       "0 7 612e61766900622e77617600"
       "00"},
      {"get|HKCR|clsid\\{3d78b8e2-6c4d-11d1-ade2-0000f8754b99}\\inprocserver32|wfex",
       "0 3 01000200"
       "44ac"},
      {"get|HKCU|Software\\Microsoft\\Windows\\CurrentVersion\\Run|kvnrun",
       "0 1 2f6f70742f6b6f7276616e652f6b6f7276616e652e657865202f535441525400"},
      {"get|HKCU|Software\\Korvane\\Player|Missing", "2 0 "},
      {"get|HKCU|Software\\Korvane\\Nothing|Volume", "2 0 "},
      {"get|HKLM|Software\\Korvane\\Player|Volume", "2 0 "},  // roots are separate trees
      {"open|HKCU|software\\KORVANE\\player", "0 Software\\Korvane\\Player"},
      {"enum|HKCU|Software\\Korvane", "259 Player"},
  };
  std::vector<std::string> operations;
  for (const auto& row : table) {
    operations.push_back(row.operation);
  }
  const auto answers = runProbe(operations);
  // Fatal, because the loop below indexes answers by table row.
  ASSERT_EQ(answers.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(answers[i], table[i].expected) << table[i].operation;
  }
}

TEST(RegistryTwoProcesses, ThisProcessReadsWhatTheOtherWrote) {
  // The fields of set are root, key path, value name, value type and data in hex. An empty name
  // means the key's default value, and 02000000 is the DWORD 2, low byte first.
  const auto answers = runProbe({
      "set|HKLM|SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs|/opt/app/libkvn.so|4|"
      "02000000",
      "set|HKCR|.avi||1|4b766e46696c6500",
      "set|HKCR|KvnFile\\shell\\open\\command|OLD|1|6f6c6400",
  });
  ASSERT_EQ(answers, (std::vector<std::string>{"0", "0", "0"}));

  Key shared;
  ASSERT_EQ(openKey(Root::LocalMachine, "software\\microsoft\\windows\\currentversion\\shareddlls",
                    shared),
            kErrorSuccess);
  std::uint32_t count = 0;
  EXPECT_EQ(shared.getDword("/opt/app/libkvn.so", count), kErrorSuccess);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(shared.getDword("/OPT/APP/LIBKVN.SO", count), kErrorSuccess);
  Key type;
  ASSERT_EQ(openKey(Root::ClassesRoot, ".AVI", type), kErrorSuccess);
  std::string name;
  EXPECT_EQ(type.getString("", name), kErrorSuccess);
  EXPECT_EQ(name, "KvnFile");
  Key command;
  ASSERT_EQ(openKey(Root::ClassesRoot, "kvnfile\\SHELL\\Open\\Command", command), kErrorSuccess);
  // The key was opened with other capitals, yet path() has to give the spelling under which the
  // probe created it.
  EXPECT_EQ(command.path(), "KvnFile\\shell\\open\\command");
  EXPECT_EQ(command.getString("old", name), kErrorSuccess);
  EXPECT_EQ(name, "old");
}

TEST(RegistryTwoProcesses, KeyWithSubkeysIsNotDeletedByTheOtherProcess) {
  create(Root::CurrentUser, "Software\\Vendor\\App\\Sub");
  // The operations build on each other, so their order matters. Deleting a key that has a subkey
  // is refused with 5, and the open proves that the subtree survived. Once Sub is gone App can be
  // deleted, a second try gives 2, and an empty path, meaning the root itself, is refused with 5.
  const auto answers = runProbe({
      "delkey|HKCU|SOFTWARE\\vendor\\APP",
      "open|HKCU|Software\\Vendor\\App\\Sub",
      "delkey|HKCU|software\\vendor\\app\\sub",
      "delkey|HKCU|Software\\Vendor\\App",
      "delkey|HKCU|Software\\Vendor\\App",
      "delkey|HKCU|",
  });
  EXPECT_EQ(answers,
            (std::vector<std::string>{"5", "0 Software\\Vendor\\App\\Sub", "0", "0", "2", "5"}));
  Key gone;
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\Vendor\\App", gone), 2u);
  // Deleting App must leave its parent in place, even though this test made no other subkey there.
  Key vendor;
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\Vendor", vendor), kErrorSuccess);
}

TEST(RegistryTwoProcesses, TreeDeletedElsewhereLeavesOpenHandlesMarked) {
  Key type = create(Root::ClassesRoot, "KVN.MainApp\\CLSID");
  ASSERT_EQ(type.setString("", "{00000000-0000-0000-0000-000000000001}"), kErrorSuccess);
  // The tree is deleted from the parent of the open key. The old handle must then report the
  // deletion (1018), while a fresh open finds nothing and gives 2.
  EXPECT_EQ(runOne("deltree|HKCR|kvn.mainapp"), "0");
  std::string text;
  EXPECT_EQ(type.getString("", text), kvn::system::kErrorKeyDeleted);
  EXPECT_EQ(type.setString("", "x"), kvn::system::kErrorKeyDeleted);
  Key again;
  EXPECT_EQ(openKey(Root::ClassesRoot, "KVN.MainApp", again), 2u);
}

TEST(RegistryTwoProcesses, WritersAtTheSameTimeLoseNothing) {
  kvn::test::TempDir folder;
  constexpr int kEach = 150;
  // Three writers share one key, with separate name prefixes so that none replaces another's
  // values. The 150 in both operation texts has to match kEach, since the texts are not built from
  // it.
  auto first = startProbe(folder / "a.txt", {"setmany|HKCU|Software\\Busy|a|150"});
  auto second = startProbe(folder / "b.txt", {"setmany|HKCU|software\\BUSY|b|150"});
  {
    Key busy = create(Root::CurrentUser, "Software\\Busy");
    for (int i = 0; i < kEach; ++i) {
      ASSERT_EQ(busy.setDword("c" + std::to_string(i), static_cast<std::uint32_t>(i)),
                kErrorSuccess);
    }
  }
  ASSERT_EQ(first.wait(kLimit), kErrorSuccess);
  ASSERT_EQ(second.wait(kLimit), kErrorSuccess);
  EXPECT_EQ(kvn::test::readFile(folder / "a.txt"), "0\n");
  EXPECT_EQ(kvn::test::readFile(folder / "b.txt"), "0\n");

  Key busy;
  ASSERT_EQ(openKey(Root::CurrentUser, "Software\\Busy", busy), kErrorSuccess);
  KeyInfo info;
  ASSERT_EQ(busy.queryInfo(info), kErrorSuccess);
  EXPECT_EQ(info.values, 3u * kEach);
  for (const char* prefix : {"a", "b", "c"}) {
    for (int i = 0; i < kEach; ++i) {
      std::uint32_t number = 0;
      ASSERT_EQ(busy.getDword(prefix + std::to_string(i), number), kErrorSuccess) << prefix << i;
      EXPECT_EQ(number, static_cast<std::uint32_t>(i));
    }
  }
}

TEST(RegistryTwoProcesses, WriterKilledMidwayLeavesEveryCommittedValue) {
  kvn::test::TempDir folder;
  Key target = create(Root::CurrentUser, "Software\\Crash");
  // The count is far above the 50 values awaited below, so that the writer is still busy when it
  // is terminated.
  auto writer = startProbe(folder / "out.txt", {"setmany|HKCU|Software\\Crash|v|1000000"});
  // Let it commit some values, then end it abruptly.
  KeyInfo info;
  const auto until = std::chrono::steady_clock::now() + kLimit;
  while (target.queryInfo(info) == kErrorSuccess && info.values < 50 &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(info.values, 50u);
  ASSERT_EQ(writer.terminate(0), kErrorSuccess);
  ASSERT_EQ(writer.wait(kLimit), kErrorSuccess);

  // Every value is whole, and they are exactly v0 .. v(n-1): nothing half-written or missing.
  ASSERT_EQ(target.queryInfo(info), kErrorSuccess);
  ASSERT_GE(info.values, 50u);
  for (std::uint32_t i = 0; i < info.values; ++i) {
    std::uint32_t number = 0;
    ASSERT_EQ(target.getDword("v" + std::to_string(i), number), kErrorSuccess) << i;
    EXPECT_EQ(number, i);
  }
  // And the store still takes writes.
  EXPECT_EQ(target.setDword("after", 1), kErrorSuccess);
}

}  // namespace
}  // namespace kvn::registry
