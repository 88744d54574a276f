// The program run first: its seven fields, the argument vector it starts, and waiting.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "uninstaller/remove/run_app.h"

namespace kvn::uninstaller {
namespace {

using namespace std::chrono_literals;

TEST(UninstallerRunAppTest, FieldsOfTheValue) {
  struct Case {
    std::string value, program, arguments;
    int show, no_wait;
  };
  const Case cases[] = {
      {"setup.exe,/u,,1,,1,", "setup.exe", "/u", 1, 1},
      {"setup.exe,/u /q,x, 5,9,0,z", "setup.exe", "/u /q", 5, 0},
      {"setup.exe", "setup.exe", "", 0, 0},  // fields it lacks keep their initial values
      {"setup.exe,-x,,abc,,-2", "setup.exe", "-x", 0, -2},
      {"a,b,c,+7,e", "a", "b", 7, 0},
  };
  for (const auto& c : cases) {
    const RunApp app(c.value);
    EXPECT_EQ(app.program, c.program) << c.value;
    EXPECT_EQ(app.arguments, c.arguments) << c.value;
    EXPECT_EQ(app.show, c.show) << c.value;
    EXPECT_EQ(app.no_wait, c.no_wait) << c.value;
  }
  EXPECT_EQ(DecimalField("  42abc"), 42);
  EXPECT_EQ(DecimalField("-"), 0);
  EXPECT_EQ(DecimalField("99999999999"), 2147483647);
}

TEST(UninstallerRunAppTest, ArgumentVectorFromTheLogsForm) {
  setenv("KORVANE_DRIVE_ROOT", "/drive", 1);
  EXPECT_EQ(RunApp("C:\\Program Files\\Korvane\\setup.exe,/u \"a b\" c,,1,,0,").Arguments(),
            (std::vector<std::string>{"/drive/Program Files/Korvane/setup.exe", "/u", "a b", "c"}));
  EXPECT_EQ(RunApp("setup.exe,/u,,1,,1,").Arguments(),
            (std::vector<std::string>{"setup.exe", "/u"}));
  EXPECT_TRUE(RunApp("\\\\server\\setup.exe,/u").Arguments().empty());
  unsetenv("KORVANE_DRIVE_ROOT");
}

// The probe waits for a gate file before it writes its line: a run that waits for the program
// can only return after the gate opens.
TEST(UninstallerRunAppTest, WaitsUnlessToldNotTo) {
  kvn::test::TempDir dir;
  const auto log = dir / "probe.log";
  const auto gate = dir / "gate";
  setenv("KVN_REMOVE_PROBE_LOG", log.c_str(), 1);
  setenv("KVN_REMOVE_PROBE_GATE", gate.c_str(), 1);
  const std::string program = KVN_REMOVE_PROBE;

  RunApp(program + ",first,,1,,1,").Run();  // no wait: returns while the probe waits
  EXPECT_FALSE(std::filesystem::exists(log));
  std::thread opener([&] {
    std::this_thread::sleep_for(100ms);
    kvn::test::writeFile(gate, "");
  });
  RunApp(program + ",second,,1,,0,").Run();  // waits for the probe
  opener.join();
  const std::string lines = kvn::test::readFile(log);
  EXPECT_NE(lines.find("second\n"), std::string::npos);
  RunApp(dir.path().string() + "/missing-program,x").Run();  // silently skipped
  unsetenv("KVN_REMOVE_PROBE_GATE");
  unsetenv("KVN_REMOVE_PROBE_LOG");
}

}  // namespace
}  // namespace kvn::uninstaller
