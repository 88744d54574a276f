// The file-type commands and the start-up entry, on the registry store of the test process,
// and what they make on the desktop, in a private home.
#include "writer/server/shell_registration.h"

#include <gtest/gtest.h>

#include "platform/desktop/default_applications.h"
#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/registry/registry.h"
#include "tests/support/private_desktop.h"
#include "writer/server/desktop_association.h"

namespace kvn::writer {
namespace {

using registry::Root;

std::string value(Root root, const std::string& path, const std::string& name) {
  registry::Key key;
  if (registry::openKey(root, path, key) != 0)
    return "<no key>";
  std::string text;
  if (key.getString(name, text) != 0)
    return "<no value>";
  return text;
}

void setValue(Root root, const std::string& path, const std::string& name,
              const std::string& text) {
  registry::Key key;
  ASSERT_EQ(registry::createKey(root, path, key), 0u);
  ASSERT_EQ(key.setString(name, text), 0u);
}

class ShellRegistrationTest : public testing::Test {
 protected:
  void SetUp() override {
    registry::deleteTree(Root::ClassesRoot, ".kvt");
    registry::deleteTree(Root::ClassesRoot, "kvtfile");
    setValue(Root::ClassesRoot, ".kvt", "", "kvtfile");
    setValue(Root::ClassesRoot, "kvtfile\\shell\\open\\command", "", "/usr/bin/other \"%1\"");
    setValue(Root::ClassesRoot, "kvtfile\\shell\\play\\command", "", "/usr/bin/other -p \"%1\"");
  }
  std::string open(const char* name) {
    return value(Root::ClassesRoot, "kvtfile\\shell\\open\\command", name);
  }
  std::string play(const char* name) {
    return value(Root::ClassesRoot, "kvtfile\\shell\\play\\command", name);
  }
  const std::string korvane = "/opt/korvane/korvane \"%L\"";
  test::PrivateDesktop desktop;
};

TEST_F(ShellRegistrationTest, RegisterTwiceKeepsTheFirstOld) {
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open(""), korvane);
  EXPECT_EQ(open("OLD"), "/usr/bin/other \"%1\"");
  EXPECT_EQ(play(""), korvane);
  EXPECT_EQ(play("OLD"), "/usr/bin/other -p \"%1\"");
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open("OLD"), "/usr/bin/other \"%1\"");
  EXPECT_EQ(play("OLD"), "/usr/bin/other -p \"%1\"");
}

TEST_F(ShellRegistrationTest, RestorePutsTheOldCommandBackAndKeepsOld) {
  RegisterExt(".kvt", korvane);
  RestoreExt(".kvt");
  EXPECT_EQ(open(""), "/usr/bin/other \"%1\"");
  EXPECT_EQ(open("OLD"), "/usr/bin/other \"%1\"");
  EXPECT_EQ(play(""), "/usr/bin/other -p \"%1\"");
  // Registering again after a restore keeps the earlier command in OLD anew.
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open(""), korvane);
  EXPECT_EQ(open("OLD"), "/usr/bin/other \"%1\"");
}

TEST_F(ShellRegistrationTest, LetterCaseCountsAsADifferentCommand) {
  setValue(Root::ClassesRoot, "kvtfile\\shell\\open\\command", "", "/OPT/KORVANE/KORVANE \"%L\"");
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open(""), korvane);
  EXPECT_EQ(open("OLD"), "/OPT/KORVANE/KORVANE \"%L\"");
}

TEST_F(ShellRegistrationTest, MissingKeysAreNeverCreated) {
  registry::deleteTree(Root::ClassesRoot, "kvtfile\\shell\\play");
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open(""), korvane);
  EXPECT_EQ(play(""), "<no key>");
  RegisterExt(".none", korvane);
  EXPECT_EQ(value(Root::ClassesRoot, ".none", ""), "<no key>");
  RestoreExt(".none");
  registry::deleteTree(Root::ClassesRoot, "kvtfile");
  RestoreExt(".kvt");
  EXPECT_EQ(open(""), "<no key>");
}

TEST_F(ShellRegistrationTest, LongCommandIsKeptWholeInOld) {
  const std::string longCommand = "/usr/bin/other " + std::string(1500, 'x') + " \"%1\"";
  setValue(Root::ClassesRoot, "kvtfile\\shell\\open\\command", "", longCommand);
  RegisterExt(".kvt", korvane);
  EXPECT_EQ(open("OLD"), longCommand);
  RestoreExt(".kvt");
  EXPECT_EQ(open(""), longCommand);
}

TEST_F(ShellRegistrationTest, RestoreWithoutOldChangesNothing) {
  RestoreExt(".kvt");
  EXPECT_EQ(open(""), "/usr/bin/other \"%1\"");
  EXPECT_EQ(open("OLD"), "<no value>");
}

TEST(StartupEntryTest, RegisterWritesKvnRunAndRestoreLeavesItEmpty) {
  test::PrivateDesktop desktop;
  EXPECT_TRUE(RegisterStartup("/opt/korvane/korvane /START"));
  EXPECT_EQ(value(Root::CurrentUser, kRunKey, kRunValue), "/opt/korvane/korvane /START");
  EXPECT_TRUE(RestoreStartup());
  EXPECT_EQ(value(Root::CurrentUser, kRunKey, kRunValue), "");
}

// The desktop's side, on a store that holds no file type at all.
class DesktopAssociationTest : public testing::Test {
 protected:
  std::string entryValue(const std::filesystem::path& file, const char* key) {
    return desktop::KeyFile(test::readFile(file)).value("Desktop Entry", key).value_or("<none>");
  }
  test::PrivateDesktop desktop;
};

TEST_F(DesktopAssociationTest, EachFileTypeIsNamedByItsCanonicalMimeType) {
  const std::pair<const char*, const char*> types[] = {
      {".asf", "application/vnd.ms-asf"},
      {".asx", "audio/x-ms-asx"},
      {".wma", "audio/x-ms-wma"},
      {".avi", "video/x-msvideo"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/x-wav"},
      {".mpeg", "video/mpeg"},
      {".wmv", "video/x-ms-wmv"},
  };
  const std::string command = "/opt/korvane/korvane %L";
  for (const auto& [ext, type] : types) {
    ASSERT_TRUE(RegisterExt(ext, command)) << ext;
    EXPECT_EQ(desktop::defaultApplications(type),
              std::vector<std::string>{std::string(kPlayerEntryId)});
    EXPECT_EQ(value(Root::ClassesRoot, ext, ""), "<no key>") << "no key is created";
  }
  EXPECT_EQ(entryValue(playerEntryFile(), "MimeType"),
            "application/vnd.ms-asf;audio/x-ms-asx;audio/x-ms-wma;video/x-msvideo;audio/mpeg;"
            "audio/x-wav;video/mpeg;video/x-ms-wmv;");
  EXPECT_EQ(entryValue(playerEntryFile(), "Exec"), "/opt/korvane/korvane %f");
  EXPECT_EQ(entryValue(playerEntryFile(), "Name"), "Korvane");
  for (const auto& [ext, type] : types) {
    ASSERT_TRUE(RestoreExt(ext)) << ext;
    EXPECT_TRUE(desktop::defaultApplications(type).empty()) << ext;
  }
  EXPECT_FALSE(std::filesystem::exists(playerEntryFile())) << "the entry goes with its last type";
  EXPECT_TRUE(RegisterExt(".AVI", command)) << "letter case of the extension does not count";
  EXPECT_EQ(desktop::defaultApplications("video/x-msvideo"),
            std::vector<std::string>{std::string(kPlayerEntryId)});
  EXPECT_TRUE(RegisterExt(".mkv", command)) << "a type the player does not offer is left alone";
  EXPECT_EQ(entryValue(playerEntryFile(), "MimeType"), "video/x-msvideo;");
}

TEST_F(DesktopAssociationTest, CommandsBecomeExecLinesThatKeepTheirArguments) {
  const std::pair<const char*, std::vector<desktop::ExecArgument>> commands[] = {
      {"/opt/korvane/korvane %L", {{"/opt/korvane/korvane"}, {"f", true}}},
      {"\"/opt/My Player/korvane\" \"%1\"", {{"/opt/My Player/korvane"}, {"f", true}}},
      {"\"/opt/100% $free/korvane\" --x %L", {{"/opt/100% $free/korvane"}, {"--x"}, {"f", true}}},
  };
  for (const auto& [command, arguments] : commands) {
    ASSERT_TRUE(RegisterExt(".avi", command)) << command;
    EXPECT_EQ(desktop::splitExecValue(entryValue(playerEntryFile(), "Exec")), arguments) << command;
    ASSERT_TRUE(RegisterStartup(command)) << command;
    EXPECT_EQ(desktop::splitExecValue(entryValue(loginStartFile(), "Exec")), arguments) << command;
  }
  EXPECT_FALSE(RegisterExt(".avi", "/opt/a=b/korvane %L")) << "Exec cannot name such a program";
  EXPECT_FALSE(RegisterStartup("/opt/a=b/korvane /START"));
}

TEST_F(DesktopAssociationTest, AnUnregisterGivesBackThePreviousDefaultAndOnlyTakesOffOurs) {
  std::filesystem::create_directories(desktop.configHome());
  test::writeFile(desktop::mimeAppsListFile(),
                  "[Default Applications]\naudio/mpeg=music.desktop;\n");
  ASSERT_TRUE(RegisterExt(".mp3", "/opt/korvane/korvane %L"));
  ASSERT_TRUE(RegisterExt(".mp3", "/opt/korvane/korvane %L"));
  EXPECT_EQ(desktop::defaultApplications("audio/mpeg"),
            (std::vector<std::string>{std::string(kPlayerEntryId), "music.desktop"}));
  ASSERT_TRUE(RestoreExt(".mp3"));
  EXPECT_EQ(test::readFile(desktop::mimeAppsListFile()),
            "[Default Applications]\naudio/mpeg=music.desktop;\n");
  EXPECT_TRUE(RestoreExt(".mp3")) << "a second unregister changes nothing";
}

TEST_F(DesktopAssociationTest, ADesktopThatCannotBeWrittenIsAFailureAndTheStoreStillChanges) {
  registry::deleteTree(Root::ClassesRoot, ".avi");
  registry::deleteTree(Root::ClassesRoot, "avifile");
  setValue(Root::ClassesRoot, ".avi", "", "avifile");
  setValue(Root::ClassesRoot, "avifile\\shell\\open\\command", "", "/usr/bin/other %1");
  test::writeFile(desktop.home() / "not-a-folder", "");
  setenv("XDG_CONFIG_HOME", (desktop.home() / "not-a-folder").c_str(), 1);
  EXPECT_FALSE(RegisterExt(".avi", "/opt/korvane/korvane %L"));
  EXPECT_FALSE(RegisterStartup("/opt/korvane/korvane /START"));
  EXPECT_TRUE(RestoreStartup()) << "nothing to remove where nothing can be";
  // The registry's part is done as before, whatever the desktop's part gives.
  EXPECT_EQ(value(Root::ClassesRoot, "avifile\\shell\\open\\command", ""),
            "/opt/korvane/korvane %L");
  EXPECT_EQ(value(Root::ClassesRoot, "avifile\\shell\\open\\command", "OLD"), "/usr/bin/other %1");
  EXPECT_EQ(value(Root::CurrentUser, kRunKey, kRunValue), "");
}

TEST_F(DesktopAssociationTest, StartAtLoginComesAndGoes) {
  ASSERT_TRUE(RegisterStartup("/opt/korvane/korvane /START"));
  EXPECT_EQ(entryValue(loginStartFile(), "Exec"), "/opt/korvane/korvane /START");
  EXPECT_EQ(entryValue(loginStartFile(), "Type"), "Application");
  ASSERT_TRUE(RegisterStartup(""));
  EXPECT_FALSE(std::filesystem::exists(loginStartFile())) << "an empty command starts nothing";
  ASSERT_TRUE(RegisterStartup("/opt/korvane/korvane /START"));
  ASSERT_TRUE(RestoreStartup());
  EXPECT_FALSE(std::filesystem::exists(loginStartFile()));
}

}  // namespace
}  // namespace kvn::writer
