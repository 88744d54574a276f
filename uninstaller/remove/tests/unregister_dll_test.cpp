// Unregistration of the log's libraries: the entry is called, and libraries that raise or
// crash inside it, have no entry or are no libraries leave the caller going on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "uninstaller/remove/unregister_dll.h"

namespace kvn::uninstaller {
namespace {

TEST(UninstallerUnregisterDllTest, EntryIsCalledAndFailuresAreContained) {
  kvn::test::TempDir dir;
  const auto log = dir / "unregistered.log";
  setenv("KVN_UNREGISTER_LOG", log.c_str(), 1);
  kvn::test::writeFile(dir / "not-a-library.so", "plain text");
  const std::string folder = KVN_TEST_LIBRARY_FOLDER;
  struct Case {
    std::string path;
    bool called;
  };
  const Case cases[] = {
      {folder + "/uninstaller_test_plain.so", true},
      {folder + "/uninstaller_test_raising.so", true},
      {folder + "/uninstaller_test_crashing.so", true},
      {folder + "/uninstaller_test_noentry.so", false},
      {(dir / "not-a-library.so").string(), false},
      {(dir / "missing.so").string(), false},
      {"\\\\server\\share\\x.dll", false},
  };
  const auto before = std::filesystem::current_path();
  for (const auto& c : cases) {
    EXPECT_EQ(UnregisterDll(c.path), c.called) << c.path;
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
  EXPECT_EQ(kvn::test::readFile(log), "plain\nraising\ncrashing\n");
  unsetenv("KVN_UNREGISTER_LOG");
}

}  // namespace
}  // namespace kvn::uninstaller
