// A test program started by test_environment_test: its one test writes what its test main gave
// it, one "NAME=value" line each, to the file KVN_PROBE_REPORT names.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

namespace {

TEST(TestEnvironmentProbe, ReportsItsFolders) {
  const char* report = getenv("KVN_PROBE_REPORT");
  ASSERT_NE(report, nullptr);
  std::ofstream out(report);
  out << "pid=" << getpid() << "\n";
  for (const char* name : {"KORVANE_REGISTRY", "KORVANE_RUNTIME_DIR", "XDG_CONFIG_HOME",
                           "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = getenv(name);
    out << name << "=" << (value ? value : "") << "\n";
  }
}

}  // namespace
