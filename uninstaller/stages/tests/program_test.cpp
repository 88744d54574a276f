// The uninstaller program itself, started as a user and as the removal thread start it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::uninstaller {
namespace {

using namespace std::chrono_literals;
using kvn::test::readFile;
using kvn::test::TempDir;
using kvn::test::writeFile;

std::string Program() {
  return (kvn::test::programFolder() / "uninstaller").string();
}

// The test's environment with `extra` ("NAME=value") replacing entries of the same names.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const auto& add : extra) {
      replaced = replaced || text.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0;
    }
    if (!replaced) {
      environment.push_back(text);
    }
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

TEST(UninstallerProgramTest, UnregisterChildUnregistersTheLogsLibraries) {
  TempDir app("kvn-app");
  TempDir state("kvn-state");
  const std::string libraries = KVN_TEST_LIBRARY_FOLDER;
  writeFile(app / "Setup.log", "[REGDLLS]\r\n" + libraries + "/uninstaller_test_plain.so\r\n" +
                                   libraries + "/uninstaller_test_crashing.so\r\n");
  kvn::system::StartOptions options;
  options.environment = Environment({"KVN_UNREGISTER_LOG=" + (state / "log").string()});
  kvn::system::Process child;
  // As the removal thread builds it: the program and the folder with an open quote.
  ASSERT_EQ(kvn::system::startProcess("\"" + Program() + "\" \"" + app.path().string() + "/",
                                      options, child),
            0u);
  ASSERT_EQ(child.wait(120s), 0u);
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(readFile(state / "log"), "plain\ncrashing\n");
}

// A command line the program does not know is said so and ends the program with 2, without
// looking for a log; the unregister child's own line still works (above).
TEST(UninstallerProgramTest, UnknownCommandLinesAreRefused) {
  TempDir state("kvn-state");
  for (const std::string argument : {"/S", "--help", "/opt/korvane"}) {
    kvn::system::StartOptions options;
    options.environment =
        Environment({"KORVANE_PENDING_OPERATIONS=" + (state / "pending").string()});
    kvn::system::Process child;
    const std::vector<std::string> line = {"/bin/sh", "-c",     "exec \"$0\" \"$1\" 2>\"$2\"",
                                           Program(), argument, (state / "stderr").string()};
    ASSERT_EQ(kvn::system::startProcess(line, options, child), 0u);
    ASSERT_EQ(child.wait(120s), 0u);
    EXPECT_EQ(child.exitCode(), 2) << argument;
    EXPECT_NE(readFile(state / "stderr").find("Unknown command line."), std::string::npos)
        << argument;
  }
  EXPECT_FALSE(std::filesystem::exists(state / "pending"));
}

// Stage 1 copies the program and starts the copy; stage 2 waits for stage 1, cannot build
// its interface yet, reports that in its "Exception" box (answered by the script) and
// schedules its copy for deletion at the next start.
TEST(UninstallerProgramTest, FirstStageHandsOverToItsTemporaryCopy) {
  TempDir temp("kvn-tmp");
  TempDir state("kvn-state");
  writeFile(state / "script", "message-box\tok\n");
  kvn::system::StartOptions options;
  options.environment = Environment({"TMPDIR=" + temp.path().string(),
                                     "KORVANE_PENDING_OPERATIONS=" + (state / "pending").string(),
                                     "KORVANE_UI_SCRIPT=" + (state / "script").string()});
  kvn::system::Process first;
  ASSERT_EQ(kvn::system::startProcess(std::vector<std::string>{Program()}, options, first), 0u);
  ASSERT_EQ(first.wait(120s), 0u);
  EXPECT_EQ(first.exitCode(), 255);  // -1

  // Stage 2 runs on detached; wait (generously) for its end before anything may fail here.
  std::string pending;
  for (int i = 0; i < 1200 && pending.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    pending = readFile(state / "pending");
  }
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
    if (entry.path().filename().string().rfind("Del", 0) == 0) {
      copies.push_back(entry.path());  // (the window layer keeps files of its own there too)
    }
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(copies[0]), std::filesystem::file_size(Program()));

  const std::string expected = copies[0].string() + std::string(1, '\0') + std::string(1, '\0');
  EXPECT_EQ(pending, expected);
}

}  // namespace
}  // namespace kvn::uninstaller
