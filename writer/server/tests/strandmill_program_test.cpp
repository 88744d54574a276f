// The strandmill program as the player meets it: registration from its command line, creation
// by ProgID (the object layer starts the program), calls by dispatch id, termination by the id
// that GetID gives, and the idle exit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "interfaces/player_registration.h"
#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/registry/registry.h"
#include "platform/system/process.h"
#include "platform/windows/process_address.h"
#include "platform/windows/runtime_folder.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::writer {
namespace {

using namespace std::chrono_literals;
namespace ids = kvn::interfaces::smjs;
using com::Variant;
using registry::Root;

const std::string kProgram = (kvn::test::programFolder() / "strandmill").string();

int runStrandmill(const std::vector<std::string>& switches) {
  std::vector<std::string> arguments{kProgram};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  system::Process process;
  if (system::startProcess(arguments, {}, process) != 0)
    return -1;
  if (process.wait(60s) != 0) {
    process.terminate(0);
    return -2;
  }
  return process.exitCode().value_or(-3);
}

// Every key and value below a root key, one line each: "path" and "path\[name] = text".
void dump(const registry::Key& key, const std::string& path, std::set<std::string>& lines) {
  lines.insert(path);
  std::string name;
  for (uint32_t i = 0; key.enumValue(i, name) == 0; ++i) {
    std::string text;
    key.getString(name, text);
    lines.insert(path + "\\[" + name + "] = " + text);
  }
  for (uint32_t i = 0; key.enumSubKey(i, name) == 0; ++i) {
    registry::Key sub;
    if (key.open(name, sub) == 0)
      dump(sub, path.empty() ? name : path + "\\" + name, lines);
  }
}

std::set<std::string> classesRoot() {
  std::set<std::string> lines;
  dump(registry::Key(Root::ClassesRoot), "", lines);
  return lines;
}

std::set<std::string> added(const std::set<std::string>& before,
                            const std::set<std::string>& after) {
  std::set<std::string> out;
  for (const auto& line : after) {
    if (!before.count(line))
      out.insert(line);
  }
  return out;
}

void setDefault(const std::string& path, const std::string& text) {
  registry::Key key;
  ASSERT_EQ(registry::createKey(Root::ClassesRoot, path, key), 0u);
  ASSERT_EQ(key.setString("", text), 0u);
}

bool keyExists(const std::string& path) {
  registry::Key key;
  return registry::openKey(Root::ClassesRoot, path, key) == 0;
}

// True once no process (not even a zombie) has this id; bounded.
bool processGone(int32_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!std::filesystem::exists("/proc/" + std::to_string(pid)))
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

int32_t getId(com::Dispatch& object) {
  std::vector<Variant> args{Variant::fromInt32(0)};
  EXPECT_EQ(com::callMethod(object, ids::GetID, args), com::kOk);
  return args[0].toInt32().value_or(0);
}

void terminateById(int32_t pid) {
  system::Process process;
  ASSERT_EQ(system::openProcess(pid, system::kProcessTerminate, true, process), 0u);
  EXPECT_EQ(process.terminate(0), 0u);
  process.close();
}

TEST(StrandmillRegistrationTest, RegServerWritesExactlyTheClassEntries) {
  const auto before = classesRoot();
  ASSERT_EQ(runStrandmill({"/RegServer"}), 0);
  const std::string clsid = "CLSID\\{E9C5F8F2-7CED-491B-8170-E67442F17366}";
  const std::string lib = "TypeLib\\{74F708FC-B5B6-40B8-B05D-52291A4D951C}";
  const std::string iface = "Interface\\{FC1E3A88-533D-405E-9AEB-D9D40DAAD523}";
  const std::string folder = kvn::test::programFolder().string();
  const std::set<std::string> expected = {
      "AppID",
      "AppID\\{25FAF92E-D5EF-4507-8DB7-39340815CE83}",
      "AppID\\{25FAF92E-D5EF-4507-8DB7-39340815CE83}\\[] = Strandmill",
      "AppID\\Strandmill.EXE",
      "AppID\\Strandmill.EXE\\[AppID] = {25FAF92E-D5EF-4507-8DB7-39340815CE83}",
      "Strandmill.SMJS.1",
      "Strandmill.SMJS.1\\[] = SMJS Class",
      "Strandmill.SMJS.1\\CLSID",
      "Strandmill.SMJS.1\\CLSID\\[] = {E9C5F8F2-7CED-491B-8170-E67442F17366}",
      "Strandmill.SMJS",
      "Strandmill.SMJS\\[] = SMJS Class",
      "Strandmill.SMJS\\CLSID",
      "Strandmill.SMJS\\CLSID\\[] = {E9C5F8F2-7CED-491B-8170-E67442F17366}",
      "Strandmill.SMJS\\CurVer",
      "Strandmill.SMJS\\CurVer\\[] = Strandmill.SMJS.1",
      clsid,
      clsid + "\\[] = SMJS Class",
      clsid + "\\[AppID] = {25FAF92E-D5EF-4507-8DB7-39340815CE83}",
      clsid + "\\ProgID",
      clsid + "\\ProgID\\[] = Strandmill.SMJS.1",
      clsid + "\\VersionIndependentProgID",
      clsid + "\\VersionIndependentProgID\\[] = Strandmill.SMJS",
      clsid + "\\Programmable",
      clsid + "\\LocalServer32",
      clsid + "\\LocalServer32\\[] = " + kProgram,
      clsid + "\\TypeLib",
      clsid + "\\TypeLib\\[] = {74F708FC-B5B6-40B8-B05D-52291A4D951C}",
      lib,
      lib + "\\1.0",
      lib + "\\1.0\\[] = Strandmill 1.0 Type Library",
      lib + "\\1.0\\0",
      lib + "\\1.0\\0\\win32",
      lib + "\\1.0\\0\\win32\\[] = " + kProgram,
      lib + "\\1.0\\FLAGS",
      lib + "\\1.0\\FLAGS\\[] = 0",
      lib + "\\1.0\\HELPDIR",
      lib + "\\1.0\\HELPDIR\\[] = " + folder,
      "Interface",
      iface,
      iface + "\\[] = ISMJS",
      iface + "\\TypeLib",
      iface + "\\TypeLib\\[] = {74F708FC-B5B6-40B8-B05D-52291A4D951C}",
      iface + "\\TypeLib\\[Version] = 1.0",
  };
  EXPECT_EQ(added(before, classesRoot()), expected);

  // Registering again rewrites the class key whole: a stale subkey goes.
  setDefault(clsid + "\\Stale", "x");
  ASSERT_EQ(runStrandmill({"-regserver"}), 0);
  EXPECT_FALSE(keyExists(clsid + "\\Stale"));

  ASSERT_EQ(runStrandmill({"-unregserver"}), 0);
  // What stays: the roots that are never removed.
  EXPECT_EQ(added(before, classesRoot()), (std::set<std::string>{"AppID", "Interface"}));
  EXPECT_TRUE(keyExists("CLSID"));
  EXPECT_TRUE(keyExists("TypeLib"));
}

TEST(StrandmillRegistrationTest, UnregServerRemovesThePlayersClassesByTheLengthRule) {
  const std::string wizardClsid = "{9079E1BA-EC0B-4A1B-8B82-6A5CFFC99A8F}";
  const std::string mainClsid = "{E4F6BD06-4EC1-41A8-8D67-2597B1970B04}";
  const std::string libId = "{C1149068-C2B0-4AC8-8223-2C08ED9E5932}";
  setDefault("KVN.CWizard\\CLSID", wizardClsid);
  setDefault("KVN.MainApp\\CLSID", mainClsid);
  setDefault("CLSID\\" + wizardClsid + "\\TypeLib", libId);
  setDefault("CLSID\\" + wizardClsid + "\\LocalServer32", "/opt/korvane/korvane");
  setDefault("CLSID\\" + mainClsid + "\\TypeLib", libId);
  setDefault("TypeLib\\" + libId + "\\1.0", "KVN");
  setDefault("CLSID\\{00000000-1111-2222-3333-444444444444}", "someone else");

  ASSERT_EQ(runStrandmill({"/UnregServer"}), 0) << "the writer was never registered";
  for (const auto& gone : {"KVN.CWizard", "KVN.MainApp"})
    EXPECT_FALSE(keyExists(gone)) << gone;
  EXPECT_FALSE(keyExists("CLSID\\" + wizardClsid));
  EXPECT_FALSE(keyExists("CLSID\\" + mainClsid));
  EXPECT_FALSE(keyExists("TypeLib\\" + libId));
  EXPECT_TRUE(keyExists("CLSID\\{00000000-1111-2222-3333-444444444444}"));
  EXPECT_TRUE(keyExists("CLSID"));
  EXPECT_TRUE(keyExists("TypeLib"));
}

TEST(StrandmillRegistrationTest, UnregServerRemovesWhatThePlayerRegistersAtStart) {
  const auto before = classesRoot();
  ASSERT_EQ(com::registerScript(interfaces::playerRegistration("/opt/korvane/korvane")), 0u);
  EXPECT_TRUE(com::isClassRegistered("KVN.CWizard"));
  EXPECT_TRUE(com::isClassRegistered("KVN.MainApp"));
  ASSERT_EQ(runStrandmill({"-unregserver"}), 0);
  EXPECT_FALSE(com::isClassRegistered("KVN.CWizard"));
  // Only the interface entries stay: the writer's removal knows classes and the library.
  std::set<std::string> left;
  for (const auto& line : added(before, classesRoot())) {
    if (line.rfind("Interface", 0) != 0 && line != "AppID")
      left.insert(line);
  }
  EXPECT_EQ(left, std::set<std::string>{});
}

TEST(StrandmillRegistrationTest, PlayerClsidThatIsNoGuidLeavesClassAndLibraryKeysAlone) {
  setDefault("KVN.CWizard\\CLSID", "");
  setDefault("KVN.MainApp\\CLSID", "{E4F6BD06-4EC1-41A8-8D67-2597B1970B0}");  // one digit short
  setDefault("CLSID\\{E4F6BD06-4EC1-41A8-8D67-2597B1970B0}", "short");
  setDefault("TypeLib\\{C1149068-C2B0-4AC8-8223-2C08ED9E5932}", "KVN");
  ASSERT_EQ(runStrandmill({"-UNREGSERVER"}), 0);
  EXPECT_FALSE(keyExists("KVN.CWizard"));
  EXPECT_FALSE(keyExists("KVN.MainApp"));
  EXPECT_TRUE(keyExists("CLSID\\{E4F6BD06-4EC1-41A8-8D67-2597B1970B0}"));
  EXPECT_TRUE(keyExists("TypeLib\\{C1149068-C2B0-4AC8-8223-2C08ED9E5932}"));
}

TEST(StrandmillRegistrationTest, FurtherOptionAfterTheSwitchRunsAsServer) {
  system::Process process;
  ASSERT_EQ(system::startProcess({kProgram, "/RegServer", "/x"}, {}, process), 0u);
  // A server publishes its class object; a registration would end at once instead.
  const auto published =
      windows::runtimeFolder() / "classes" /
      ("{E9C5F8F2-7CED-491B-8170-E67442F17366}-" + std::to_string(process.id()) + ".entry");
  bool serving = false;
  for (int i = 0; i < 3000 && !serving && !process.hasEnded(); ++i) {
    serving = std::filesystem::exists(published);
    if (!serving)
      std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(serving);
  EXPECT_FALSE(keyExists("Strandmill.SMJS"));
  // A server that never had an object stays until it is terminated.
  EXPECT_FALSE(process.hasEnded());
  process.terminate(0);
  EXPECT_EQ(process.wait(30s), 0u);
}

class StrandmillServerTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(runStrandmill({"/RegServer"}), 0); }
};

TEST_F(StrandmillServerTest, CreatedByProgIdRoundTripsEveryPropertyAndEndsById) {
  kvn::test::TempDir dir;
  const auto log = dir / "calls.log";
  // The job of dxRip finds no source file and says so in a message box: answered by script.
  const auto script = dir / "answers.txt";
  kvn::test::writeFile(script, "message-box\tok\nmessage-box\tok\n");
  setenv("STRANDMILL_CALL_LOG", log.c_str(), 1);
  setenv("KORVANE_UI_SCRIPT", script.c_str(), 1);
  com::DispatchPtr writer;
  const auto hr = com::createObject("Strandmill.SMJS", &writer);
  unsetenv("STRANDMILL_CALL_LOG");
  unsetenv("KORVANE_UI_SCRIPT");
  ASSERT_EQ(hr, com::kOk);
  const int32_t pid = getId(*writer);
  ASSERT_GT(pid, 0);
  EXPECT_NE(pid, system::currentProcessId());
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe"),
            std::filesystem::path(kProgram));
  EXPECT_EQ(getId(*writer), pid) << "GetID twice gives the same id";

  const std::pair<ids::DispIds, std::u16string> strings[] = {
      {ids::FilePath, u"/media/Фильм 01.avi"},
      {ids::OutFilePath, u"/out/出力.avi"},
      {ids::FlagFilePath, u"/opt/korvane/flag.txt"},
      {ids::StatusFilePath, u"/opt/korvane/status.txt"},
      {ids::RegisterExtPath, u"\"/opt/korvane/korvane\" \"%L\""},
      {ids::Ext, u".avi"},
      {ids::InsertBitmapPath, u"/logos/λογότυπο ✓.bmp"},
  };
  const std::pair<ids::DispIds, int32_t> numbers[] = {
      {ids::PosBegin, 60}, {ids::PosEnd, 90},     {ids::ID, -1},      {ids::action, 3},
      {ids::Freq, 25},     {ids::percentX, 1000}, {ids::percentY, 0},
  };
  for (const auto& [id, text] : strings) {
    EXPECT_EQ(com::putProperty(*writer, id, Variant::fromString(text)), com::kOk) << id;
  }
  for (const auto& [id, number] : numbers) {
    EXPECT_EQ(com::putProperty(*writer, id, Variant::fromInt32(number)), com::kOk) << id;
  }
  for (const auto& [id, text] : strings) {
    Variant value;
    EXPECT_EQ(com::getProperty(*writer, id, &value), com::kOk) << id;
    EXPECT_EQ(value, Variant::fromString(text)) << id;
  }
  for (const auto& [id, number] : numbers) {
    Variant value;
    EXPECT_EQ(com::getProperty(*writer, id, &value), com::kOk) << id;
    EXPECT_EQ(value, Variant::fromInt32(number)) << id;
  }
  EXPECT_EQ(com::callMethod(*writer, ids::dxPushFile), com::kOk);
  EXPECT_EQ(com::callMethod(*writer, ids::dxRip), com::kOk);
  const std::string calls = kvn::test::readFile(log);
  EXPECT_NE(calls.find("put FilePath /media/Фильм 01.avi\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("put action 3\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("call dxPushFile\ncall dxRip\n"), std::string::npos) << calls;

  terminateById(pid);
  EXPECT_TRUE(processGone(pid, 30s)) << "ended and reaped, no zombie";
  Variant value;
  EXPECT_TRUE(com::failed(com::getProperty(*writer, ids::PosEnd, &value)));
}

// Every kind a peer can ask for, with every small argument count, on one numeric and one string
// property: the rows a late-bound caller uses succeed, every other row is answered with an
// error, and the writer goes on serving.
TEST_F(StrandmillServerTest, EveryInvokeKindAndArgumentCountIsCheckedAndTheServerGoesOn) {
  com::DispatchPtr writer;
  ASSERT_EQ(com::createObject("Strandmill.SMJS", &writer), com::kOk);
  const int32_t pid = getId(*writer);
  ASSERT_GT(pid, 0);
  const uint16_t kGet = 2, kPut = 4, kMethod = 1;
  const struct {
    uint16_t kind;
    size_t count;
    com::HResult expected;
  } rows[] = {
      {kGet, 0, com::kOk},
      {kGet, 1, com::kBadParamCount},
      {kGet, 2, com::kBadParamCount},
      {kPut, 0, com::kBadParamCount},
      {kPut, 1, com::kOk},
      {kPut, 2, com::kBadParamCount},
      {kGet | kPut, 0, com::kInvalidArgument},
      {kGet | kPut, 1, com::kInvalidArgument},
      {kGet | kPut, 2, com::kInvalidArgument},
      {kMethod, 0, com::kMemberNotFound},
      {kMethod, 1, com::kMemberNotFound},
      {kMethod, 2, com::kMemberNotFound},
      {kMethod | kGet, 0, com::kOk},  // the usual late-bound property read
      {kMethod | kGet, 1, com::kBadParamCount},
      {kMethod | kGet, 2, com::kBadParamCount},
      {0, 0, com::kInvalidArgument},
      {0x10, 1, com::kInvalidArgument},
      {0xFFFF, 2, com::kInvalidArgument},
  };
  const std::pair<ids::DispIds, Variant> properties[] = {
      {ids::PosBegin, Variant::fromInt32(42)},
      {ids::FilePath, Variant::fromString(u"/media/clip.avi")},
  };
  for (const auto& [id, value] : properties) {
    ASSERT_EQ(com::putProperty(*writer, id, value), com::kOk);
    for (const auto& row : rows) {
      std::vector<Variant> args(row.count, value);
      Variant result;
      EXPECT_EQ(writer->invoke(id, static_cast<com::DispatchKind>(row.kind), args, &result),
                row.expected)
          << "member " << id << ", kind " << row.kind << ", " << row.count << " argument(s)";
      if (row.expected == com::kOk && row.kind != kPut) {
        EXPECT_EQ(result, value) << "member " << id << ", kind " << row.kind;
      }
    }
    Variant after;
    EXPECT_EQ(com::getProperty(*writer, id, &after), com::kOk);
    EXPECT_EQ(after, value) << "a refused call changes nothing";
  }
  // A number property refuses text that is no number; the server still serves.
  EXPECT_EQ(com::putProperty(*writer, ids::PosEnd, Variant::fromString(u"soon")),
            com::kTypeMismatch);
  EXPECT_EQ(getId(*writer), pid);
  terminateById(pid);
  EXPECT_TRUE(processGone(pid, 30s));
}

TEST_F(StrandmillServerTest, VideoJobOnARealClipAsksForItsOutputInTheFirstStepDialog) {
  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 2.0}));
  // The first step shows, is rendered, and is cancelled: a writer without its dialogs would
  // return from dxRip without ever showing it.
  const auto shot = dir / "first_step.png";
  const auto script = dir / "answers.txt";
  const std::string title = "Korvane Wizard - Extract Video Fragment (Step 1 of 2)";
  kvn::test::writeFile(script, "dialog\t" + title + "\tpng\t" + shot.string() + "\n" + "dialog\t" +
                                   title + "\tclick\t2\n");
  setenv("KORVANE_UI_SCRIPT", script.c_str(), 1);
  com::DispatchPtr writer;
  const auto hr = com::createObject("Strandmill.SMJS", &writer);
  unsetenv("KORVANE_UI_SCRIPT");
  ASSERT_EQ(hr, com::kOk);
  const int32_t pid = getId(*writer);
  com::putProperty(*writer, ids::action, Variant::fromInt32(3));
  com::putProperty(*writer, ids::FilePath, Variant::fromUtf8(clip.string()));
  com::putProperty(*writer, ids::PosBegin, Variant::fromInt32(0));
  com::putProperty(*writer, ids::PosEnd, Variant::fromInt32(1));
  EXPECT_EQ(com::callMethod(*writer, ids::dxRip), com::kOk);
  EXPECT_TRUE(std::filesystem::exists(shot)) << "the first step dialog was never shown";
  terminateById(pid);
  EXPECT_TRUE(processGone(pid, 30s));
}

TEST_F(StrandmillServerTest, ShellMethodsWorkThroughTheServer) {
  registry::Key key;
  ASSERT_EQ(registry::createKey(Root::ClassesRoot, ".kvw", key), 0u);
  key.setString("", "kvwfile");
  ASSERT_EQ(registry::createKey(Root::ClassesRoot, "kvwfile\\shell\\open\\command", key), 0u);
  key.setString("", "/usr/bin/other %1");
  com::DispatchPtr writer;
  ASSERT_EQ(com::createObject("Strandmill.SMJS", &writer), com::kOk);
  com::putProperty(*writer, ids::Ext, Variant::fromString(u".kvw"));
  com::putProperty(*writer, ids::RegisterExtPath, Variant::fromString(u"/opt/korvane/korvane %L"));
  EXPECT_EQ(com::callMethod(*writer, ids::RegisterExt), com::kOk);
  EXPECT_EQ(com::callMethod(*writer, ids::RestoreStartup), com::kOk);
  std::string text;
  key.getString("", text);
  EXPECT_EQ(text, "/opt/korvane/korvane %L");
  key.getString("OLD", text);
  EXPECT_EQ(text, "/usr/bin/other %1");
  registry::Key run;
  ASSERT_EQ(registry::openKey(Root::CurrentUser,
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Run", run),
            0u);
  ASSERT_EQ(run.getString("KvnRun", text), 0u);
  EXPECT_EQ(text, "");
  terminateById(getId(*writer));
}

TEST_F(StrandmillServerTest, EndsByItselfAfterTheLastObjectIsReleased) {
  com::DispatchPtr writer;
  ASSERT_EQ(com::createObject("Strandmill.SMJS", &writer), com::kOk);
  const int32_t pid = getId(*writer);
  auto address = windows::processAddress(pid);
  ASSERT_TRUE(address.has_value());
  writer.reset();
  // About 6 s (5 s idle and the 1 s pause); the bound only keeps a fault from hanging the test.
  EXPECT_TRUE(windows::isAlive(*address)) << "not at once";
  EXPECT_TRUE(processGone(pid, 60s));
}

TEST_F(StrandmillServerTest, ObjectOfAClientThatEndedIsReleasedAndTheServerEnds) {
  kvn::test::TempDir dir;
  const auto pidFile = dir / "writer.pid";
  system::Process client;
  ASSERT_EQ(system::startProcess({WRITER_CLIENT_PROGRAM, pidFile.string()}, {}, client), 0u);
  int32_t pid = 0;
  for (int i = 0; i < 3000 && pid == 0 && !client.hasEnded(); ++i) {
    pid = std::atoi(kvn::test::readFile(pidFile).c_str());
    if (pid == 0)
      std::this_thread::sleep_for(10ms);
  }
  ASSERT_GT(pid, 0);
  client.terminate(0);
  ASSERT_EQ(client.wait(30s), 0u);
  // The writer finds its client gone, releases the object and then ends as after a release.
  // The writer is not this process's child, so it is gone once it has ended.
  EXPECT_TRUE(processGone(pid, 90s));
}

}  // namespace
}  // namespace kvn::writer
