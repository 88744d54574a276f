// The file-type commands and the start-up entry, on the registry store of the test process.
#include "writer/server/shell_registration.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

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
  RegisterStartup("/opt/korvane/korvane /START");
  EXPECT_EQ(value(Root::CurrentUser, kRunKey, kRunValue), "/opt/korvane/korvane /START");
  RestoreStartup();
  EXPECT_EQ(value(Root::CurrentUser, kRunKey, kRunValue), "");
}

}  // namespace
}  // namespace kvn::writer
