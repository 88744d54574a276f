// The unregister child: every library of the log's "REGDLLS" in order, failures contained.
// (A program without windows: the libraries are loaded in forked children of this process.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "uninstaller/app/application.h"
#include "uninstaller/stages/stages.h"

namespace kvn::uninstaller {
namespace {

using kvn::test::readFile;
using kvn::test::TempDir;
using kvn::test::writeFile;

TEST(UninstallerUnregisterChildTest, CallsEveryLibraryOfTheLog) {
  TempDir app("kvn-app");
  TempDir state("kvn-state");
  const std::string libraries = KVN_TEST_LIBRARY_FOLDER;
  writeFile(app / "Setup.log", "[REGDLLS]\r\n" + libraries + "/uninstaller_test_plain.so\r\n" +
                                   libraries + "/uninstaller_test_crashing.so\r\n" +
                                   (app / "missing.so").string() + "\r\n" + libraries +
                                   "/uninstaller_test_raising.so\r\n[APPFILES]\r\nx.txt\r\n");
  setenv("KVN_UNREGISTER_LOG", (state / "unregistered").c_str(), 1);
  EXPECT_EQ(RunUnregisterChild({"uninstaller", app.path().string() + "/"}), 0);
  EXPECT_EQ(readFile(state / "unregistered"), "plain\ncrashing\nraising\n");
  EXPECT_EQ(GetAppFolder(), app.path().string() + "/");
  EXPECT_EQ(RunUnregisterChild({"uninstaller", (state / "nothing").string() + "/"}), 0);
  unsetenv("KVN_UNREGISTER_LOG");
}

}  // namespace
}  // namespace kvn::uninstaller
