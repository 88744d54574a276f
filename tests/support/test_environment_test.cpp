// A test process works only in a folder of its own, whatever its environment names, removes it
// when it ends, and removes the folders of test processes that ended without removing theirs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::test {
namespace {

std::map<std::string, std::string> readReport(const std::filesystem::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      values[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

std::string startTimeOf(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  std::istringstream fields(line.substr(line.rfind(')') + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    fields >> field;
  }
  return field;
}

TEST(TestEnvironment, ATestProcessKeepsToItsOwnFolderAndSweepsEndedOnes) {
  TempDir user("kvn-user");
  const auto userStore = user / "registry.sqlite";
  const auto userRuntime = user / "runtime";
  // The probe's temporary folder is ours (inherited); there lie a folder of an ended test
  // process, one of a process whose id came back with a new start, and one of this process.
  const auto base = std::filesystem::temp_directory_path();
  const auto ended = base / "kvn-testproc-2147483646-5";
  const auto reused = base / ("kvn-testproc-" + std::to_string(getpid()) + "-1");
  const auto running = base / ("kvn-testproc-" + std::to_string(getpid()) + "-" +
                               startTimeOf(static_cast<long>(getpid())));
  const auto unrelated = base / "kvn-testproc-notes";
  for (const auto& folder : {ended, reused, running, unrelated}) {
    std::filesystem::create_directories(folder / "runtime");
    writeFile(folder / "registry.sqlite", "x");
  }

  const auto report = user / "report.txt";
  const std::string command = "env KORVANE_REGISTRY=" + shellQuote(userStore.string()) +
                              " KORVANE_RUNTIME_DIR=" + shellQuote(userRuntime.string()) +
                              " XDG_CONFIG_HOME=" + shellQuote((user / "config").string()) +
                              " KVN_PROBE_REPORT=" + shellQuote(report.string()) + " " +
                              shellQuote(TEST_ENVIRONMENT_PROBE) + " >/dev/null 2>&1";
  ASSERT_EQ(runCommand(command), 0);

  auto values = readReport(report);
  ASSERT_FALSE(values["pid"].empty());
  const std::filesystem::path store = values["KORVANE_REGISTRY"];
  const auto own = store.parent_path();
  EXPECT_EQ(own.parent_path(), base);
  EXPECT_EQ(own.filename().string().rfind("kvn-testproc-" + values["pid"] + "-", 0), 0u) << own;
  EXPECT_EQ(values["KORVANE_RUNTIME_DIR"], (own / "runtime").string());
  EXPECT_EQ(values["XDG_CONFIG_HOME"], (own / "config").string());
  EXPECT_EQ(values["XDG_DATA_HOME"], (own / "data").string());
  EXPECT_EQ(values["XDG_RUNTIME_DIR"], (own / "xdg-runtime").string());
  EXPECT_EQ(values["TMPDIR"], (own / "tmp").string());

  EXPECT_FALSE(std::filesystem::exists(own)) << "the probe's folder outlived it";
  EXPECT_FALSE(std::filesystem::exists(userStore));
  EXPECT_FALSE(std::filesystem::exists(userRuntime));
  EXPECT_FALSE(std::filesystem::exists(user / "config"));
  EXPECT_FALSE(std::filesystem::exists(ended));
  EXPECT_FALSE(std::filesystem::exists(reused));
  EXPECT_TRUE(std::filesystem::exists(running / "registry.sqlite"));
  EXPECT_TRUE(std::filesystem::exists(unrelated / "registry.sqlite"));
}

}  // namespace
}  // namespace kvn::test
