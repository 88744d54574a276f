// Default applications in the user's mimeapps.list: ours first on register, only ours taken
// off on unregister, everything else kept.
#include "platform/desktop/default_applications.h"

#include <gtest/gtest.h>

#include "platform/desktop/xdg_folders.h"
#include "tests/support/private_desktop.h"

namespace kvn::desktop {
namespace {

constexpr char kAvi[] = "video/x-msvideo";
constexpr char kOurs[] = "korvane.desktop";

class DefaultApplicationsTest : public testing::Test {
 protected:
  std::string list() { return test::readFile(mimeAppsListFile()); }
  void seed(const std::string& text) {
    std::filesystem::create_directories(desktop.configHome());
    test::writeFile(mimeAppsListFile(), text);
  }
  test::PrivateDesktop desktop;
};

TEST_F(DefaultApplicationsTest, OnAFreshDesktopTheLineComesAndGoesWithUs) {
  ASSERT_TRUE(makeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(list(), "[Default Applications]\nvideo/x-msvideo=korvane.desktop;\n");
  EXPECT_EQ(defaultApplications(kAvi), std::vector<std::string>{kOurs});
  ASSERT_TRUE(removeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(list(), "[Default Applications]\n");
  EXPECT_TRUE(defaultApplications(kAvi).empty());
}

TEST_F(DefaultApplicationsTest, APreviousDefaultIsKeptBehindUsAndComesBack) {
  const std::string seeded =
      "# chosen by hand\n[Added Associations]\nvideo/x-msvideo=vlc.desktop;\n\n"
      "[Default Applications]\nvideo/x-msvideo=vlc.desktop;mpv.desktop;\ntext/html=web.desktop\n";
  seed(seeded);
  ASSERT_TRUE(makeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(defaultApplications(kAvi),
            (std::vector<std::string>{kOurs, "vlc.desktop", "mpv.desktop"}));
  const std::string once = list();
  ASSERT_TRUE(makeDefaultApplication(kAvi, kOurs));  // a second register changes nothing
  EXPECT_EQ(list(), once);
  ASSERT_TRUE(removeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(defaultApplications(kAvi), (std::vector<std::string>{"vlc.desktop", "mpv.desktop"}));
  EXPECT_EQ(list(),
            "# chosen by hand\n[Added Associations]\nvideo/x-msvideo=vlc.desktop;\n\n"
            "[Default Applications]\nvideo/x-msvideo=vlc.desktop;mpv.desktop;\n"
            "text/html=web.desktop\n");
}

TEST_F(DefaultApplicationsTest, RegisteringAgainPutsUsBeforeAnAppChosenMeanwhile) {
  seed(
      "[Default Applications]\nvideo/x-msvideo=other.desktop;korvane.desktop;\n"
      "[Removed Associations]\nvideo/x-msvideo=korvane.desktop;old.desktop;\n"
      "audio/mpeg=korvane.desktop;\n");
  ASSERT_TRUE(makeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(list(),
            "[Default Applications]\nvideo/x-msvideo=korvane.desktop;other.desktop;\n"
            "[Removed Associations]\nvideo/x-msvideo=old.desktop;\naudio/mpeg=korvane.desktop;\n");
}

TEST_F(DefaultApplicationsTest, UnregisteringWhatWasNeverRegisteredWritesNothing) {
  ASSERT_TRUE(removeDefaultApplication(kAvi, kOurs));
  EXPECT_FALSE(std::filesystem::exists(mimeAppsListFile()));
  seed("[Default Applications]\nvideo/x-msvideo=vlc.desktop\n");
  ASSERT_TRUE(removeDefaultApplication(kAvi, kOurs));
  EXPECT_EQ(list(), "[Default Applications]\nvideo/x-msvideo=vlc.desktop\n");
}

TEST_F(DefaultApplicationsTest, AListThatCannotBeReadIsNotReplaced) {
  std::filesystem::create_directories(mimeAppsListFile());  // a folder in the file's place
  EXPECT_FALSE(makeDefaultApplication(kAvi, kOurs));
  EXPECT_FALSE(removeDefaultApplication(kAvi, kOurs));
  EXPECT_TRUE(std::filesystem::is_directory(mimeAppsListFile()));
}

}  // namespace
}  // namespace kvn::desktop
