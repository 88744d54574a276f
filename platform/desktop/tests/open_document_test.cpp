// Documents open through the desktop's opener, which is not waited for.
#include "platform/desktop/open_document.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/temp_dir.h"

namespace kvn::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Puts a stand-in opener first on PATH that notes what it was asked to open.
class OpenDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "bin");
    test::writeFile(folder / "bin" / "xdg-open",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (folder / "opened").string() +
                        ".part\"\nmv \"" + (folder / "opened").string() + ".part\" \"" +
                        (folder / "opened").string() + "\"\n");
    fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
    const char* path = getenv("PATH");
    savedPath = path ? path : "";
    setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

  std::string opened() {
    for (int i = 0; i < 1000 && !fs::exists(folder / "opened"); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    return test::readFile(folder / "opened");
  }

  test::TempDir folder{"kvn-open"};
  std::string savedPath;
};

TEST_F(OpenDocumentTest, TheOpenerGetsTheFile) {
  const fs::path page = folder / "help page.html";
  test::writeFile(page, "<html></html>");
  ASSERT_TRUE(openDocument(page));
  EXPECT_EQ(opened(), page.string() + "\n");
}

TEST_F(OpenDocumentTest, AMissingFileIsNotHandedOn) {
  EXPECT_FALSE(openDocument(folder / "missing.html"));
  EXPECT_FALSE(openDocument(folder.path()));
  EXPECT_FALSE(openDocument(""));
  EXPECT_FALSE(fs::exists(folder / "opened"));
}

}  // namespace
}  // namespace kvn::desktop
