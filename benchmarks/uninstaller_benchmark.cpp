// The uninstaller's setup log and removal on large logs: reading every line of a 32,000-line
// section, the whole removal of 20,000 application files in one folder, and of 2,000 shared
// files. Target: each in the order of the log's length - reading well under 0.1 s and the
// 20,000 files under 1 s, where the reader that searched the whole text for every line took
// about 4 s and 9 s. Shared files cost more each (two registry changes and a journal record
// flushed to disk), about a millisecond here.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/remove/progress_target.h"
#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/remove/shared_files.h"

namespace {

using namespace kvn::uninstaller;
using Clock = std::chrono::steady_clock;

class QuietTarget : public ProgressTarget {
 public:
  void SetBarRange(int, int) override {}
  void StepBar() override {}
  void SetBarPosition(int) override {}
  void SendCommand(int, int) override {}
  void PostCommand(int) override {}
  int AskSharedFile(const std::string&) override { return kSharedFileYesToAll; }
};

double SecondsSince(Clock::time_point began) {
  return std::chrono::duration<double>(Clock::now() - began).count();
}

// Removes an installation of `files` files in one folder, the first `shared` of them shared
// (counted 1, removed to all), and prints the time it took.
void RemoveInstallation(const std::filesystem::path& where, int files, int shared) {
  setenv("KORVANE_DRIVE_ROOT", (where / "drive").c_str(), 1);
  const auto folder = where / "drive" / "App";
  std::filesystem::create_directories(folder);
  std::string sharedLines = "[SHAREDFILES]\r\n", appLines = "[APPFILES]\r\n";
  kvn::registry::Key counts;
  kvn::registry::openKey(kvn::registry::Root::LocalMachine, kSharedDllsKey, counts);
  for (int i = 0; i < files; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    kvn::test::writeFile(folder / name, "x");
    (i < shared ? sharedLines : appLines) += "C:\\App\\" + name + "\r\n";
    if (i < shared) {
      counts.setDword("C:\\App\\" + name, 1);
    }
  }
  std::filesystem::create_directories(where / "app");
  kvn::test::writeFile(where / "app" / "Setup.log", "[COMMON]\r\nApplication_Name=Bench\r\n" +
                                                        sharedLines + appLines +
                                                        "[APPDIR]\r\nC:\\App\r\n");
  SetAppFolder((where / "app").string() + "/");
  AppModel model;
  model.Open(GetAppFolder());
  SetMainModel(&model);
  QuietTarget target;
  RemoveThread::Options options;
  options.programFile = "/bin/true";
  options.pause = [](std::chrono::milliseconds) {};
  const auto began = Clock::now();
  {
    RemoveThread removal(&target, &model, options);
    removal.Start();
    removal.WaitForEnd(std::chrono::minutes(10));
  }
  std::printf("remove %d files, %d of them shared: %.3f s (%zu left over, folder %s)\n", files,
              shared, SecondsSince(began), model.leftovers.size(),
              std::filesystem::exists(folder) ? "kept" : "removed");
  SetMainModel(nullptr);
}

}  // namespace

int main() {
  kvn::test::TempDir state("kvn-bench");
  setenv("KORVANE_REGISTRY", (state / "registry.sqlite").c_str(), 1);
  setenv("KORVANE_PENDING_OPERATIONS", (state / "pending").c_str(), 1);

  // Reading: 32,000 lines of one section, each fetched by its index.
  std::string log = "[COMMON]\r\nApplication_Name=Bench\r\n[APPFILES]\r\n";
  for (int i = 0; i < 32000; ++i) {
    log += "C:\\App\\file" + std::to_string(i) + ".txt\r\n";
  }
  std::filesystem::create_directories(state / "read");
  kvn::test::writeFile(state / "read" / "Setup.log", log);
  auto began = Clock::now();
  const LogText text((state / "read").string(), "Setup.log");
  std::string line;
  std::size_t bytes = 0;
  for (int i = 0; i < text.LineCount("APPFILES"); ++i) {
    text.GetLine(line, "APPFILES", i);
    bytes += line.size();
  }
  std::printf("read 32000 lines: %.3f s (%zu bytes)\n", SecondsSince(began), bytes);

  RemoveInstallation(state / "plain", 20000, 0);
  RemoveInstallation(state / "shared", 2000, 2000);
  return 0;
}
