// The deferred deletions at the next login: the per-user copy of korvane-pending-operations and
// its autostart entry, run as the login runs it - with nothing of the uninstaller's
// environment but the command line of the entry.
#include "uninstaller/remove/pending_operations_login.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/system/process.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/remove/pending_file_operations.h"

namespace kvn::uninstaller {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PendingOperationsLoginTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVANE_PENDING_OPERATIONS", (state / "pending-file-operations").c_str(), 1);
  }
  void TearDown() override { unsetenv("KORVANE_PENDING_OPERATIONS"); }

  // The entry's command line, as the login reads it.
  std::vector<std::string> loginCommand() {
    const auto exec = desktop::KeyFile(test::readFile(PendingOperationsLoginEntry()))
                          .value("Desktop Entry", "Exec");
    const auto arguments = desktop::splitExecValue(exec.value_or(""));
    std::vector<std::string> command;
    for (const auto& argument : arguments.value_or(std::vector<desktop::ExecArgument>{})) {
      command.push_back(argument.text);
    }
    return command;
  }

  // Runs the command with only a login's environment: the home and its folders.
  int runAtLogin(const std::vector<std::string>& command) {
    system::StartOptions options;
    options.environment = std::vector<std::string>{
        "HOME=" + desktop.home().string(), "XDG_CONFIG_HOME=" + desktop.configHome().string(),
        "XDG_DATA_HOME=" + desktop.dataHome().string(), "PATH=/usr/bin:/bin"};
    system::Process process;
    EXPECT_EQ(system::startProcess(command, options, process), system::kErrorSuccess);
    EXPECT_EQ(process.wait(60s), system::kErrorSuccess);
    return process.exitCode().value_or(-1);
  }

  test::PrivateDesktop desktop;
  test::TempDir state{"kvn-state"};
  test::TempDir files{"kvn-files"};
};

TEST_F(PendingOperationsLoginTest, TheLoginRunsTheCopyOnTheListAndTheCopyCleansUpAfterItself) {
  ASSERT_TRUE(StagePendingOperationsProgram(KVN_PENDING_OPERATIONS_PROGRAM));
  EXPECT_FALSE(fs::exists(PendingOperationsLoginEntry())) << "nothing pending yet";
  const fs::path leftover = files / "in use.dll";
  test::writeFile(leftover, "x");
  ASSERT_TRUE(AddPendingFileOperation(leftover.string(), ""));
  ASSERT_TRUE(fs::exists(PendingOperationsLoginEntry()));
  EXPECT_EQ(loginCommand(), (std::vector<std::string>{PendingOperationsProgramCopy().string(),
                                                      PendingOperationsFile().string()}));
  EXPECT_EQ(fs::status(PendingOperationsProgramCopy()).permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);

  EXPECT_EQ(runAtLogin(loginCommand()), 0);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(ReadPendingFileOperations().empty());
  EXPECT_FALSE(fs::exists(PendingOperationsLoginEntry()));
  EXPECT_FALSE(fs::exists(PendingOperationsProgramCopy()));
}

TEST_F(PendingOperationsLoginTest, WhatStillFailsKeepsTheEntryForTheNextLogin) {
  ASSERT_TRUE(StagePendingOperationsProgram(KVN_PENDING_OPERATIONS_PROGRAM));
  const fs::path folder = files / "not empty";
  fs::create_directories(folder);
  test::writeFile(folder / "file", "x");
  ASSERT_TRUE(AddPendingFileOperation(folder.string(), ""));
  const std::vector<std::string> command = loginCommand();
  EXPECT_EQ(runAtLogin(command), 1);
  EXPECT_TRUE(fs::exists(folder / "file"));
  EXPECT_EQ(ReadPendingFileOperations().size(), 1u);
  EXPECT_EQ(loginCommand(), command);
  EXPECT_TRUE(fs::exists(PendingOperationsProgramCopy()));
}

TEST_F(PendingOperationsLoginTest, WithoutACopyNoEntryIsWritten) {
  EXPECT_FALSE(StagePendingOperationsProgram(files / "missing"));
  ASSERT_TRUE(AddPendingFileOperation((files / "x").string(), ""));
  EXPECT_FALSE(ArmPendingOperationsAtLogin());
  EXPECT_FALSE(fs::exists(PendingOperationsLoginEntry()));
}

}  // namespace
}  // namespace kvn::uninstaller
