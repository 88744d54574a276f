// Registry keys and values named by the log, deleted in a real registry store, and the comma
// field reader they share with the program run first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "uninstaller/remove/comma_fields.h"
#include "uninstaller/remove/reg_entry.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;

bool KeyExists(reg::Root root, const std::string& path) {
  reg::Key key;
  return reg::openKey(root, path, key) == 0;
}

TEST(UninstallerRegEntryTest, KeysAreDeletedOnlyWhenAllowedAndEmpty) {
  struct Case {
    std::string line;
    reg::Root root;
    std::string key;
    bool deleted;
    bool refused;
  };
  const Case cases[] = {
      {"HKCR,.xyz", reg::Root::ClassesRoot, ".xyz", true, false},
      {"HKLM,Software", reg::Root::LocalMachine, "Software", false, true},  // under a root
      {"HKCU,Direct", reg::Root::CurrentUser, "Direct", false, true},
      {"HKCU,Direct\\", reg::Root::CurrentUser, "Direct", false, true},  // the same key
      {"HKCU,Software\\Vendor\\App", reg::Root::CurrentUser, "Software\\Vendor\\App", true, false},
      {"HKCU,Software\\Vendor\\Software", reg::Root::CurrentUser, "Software\\Vendor\\Software",
       false, true},
      {"HKCU,Software\\Vendor\\SOFTWARE\\\\", reg::Root::CurrentUser, "Software\\Vendor\\SOFTWARE",
       false, true},
      {"HKEY_LOCAL_MACHINE,Software\\X", reg::Root::LocalMachine, "Software\\X", false, true},
      {"hkcu,Software\\Lower", reg::Root::CurrentUser, "Software\\Lower", false, true},
      {"HKU,.DEFAULT\\Korvane\\", reg::Root::Users, ".DEFAULT\\Korvane", true, false},
      {"HKLM,Software\\Parent", reg::Root::LocalMachine, "Software\\Parent", false,
       false},  // it has subkeys: not deleted, but not refused either
  };
  for (const auto& c : cases) {
    reg::Key key;
    ASSERT_EQ(reg::createKey(c.root, c.key, key), 0u) << c.key;
    key.setString("v", "data");
  }
  reg::Key child;
  ASSERT_EQ(reg::createKey(reg::Root::LocalMachine, "Software\\Parent\\Child", child), 0u);
  RegEntry entry;
  for (const auto& c : cases) {
    EXPECT_EQ(entry.DeleteKey(c.line), !c.refused) << c.line;
  }
  for (const auto& c : cases) {
    EXPECT_EQ(KeyExists(c.root, c.key), !c.deleted) << c.line;
  }
}

TEST(UninstallerRegEntryTest, ValuesAreDeletedByName) {
  reg::Key app, software, classes;
  ASSERT_EQ(reg::createKey(reg::Root::LocalMachine, "Software\\Vendor\\App", app), 0u);
  ASSERT_EQ(reg::createKey(reg::Root::CurrentUser, "Software\\Vendor\\Software", software), 0u);
  ASSERT_EQ(reg::createKey(reg::Root::ClassesRoot, ".kvn", classes), 0u);
  app.setString("Path", "C:\\App");
  app.setString("", "default");
  app.setString("Keep", "k");
  software.setString("Path", "x");
  classes.setString("Content Type", "video/x-kvn");
  RegEntry entry;
  entry.DeleteValue("HKLM,Software\\Vendor\\App,Path");
  entry.DeleteValue("HKLM,Software\\Vendor\\App");  // two fields: the unnamed value
  EXPECT_FALSE(entry.DeleteValue("HKCU,Software\\Vendor\\Software,Path"));  // in SOFTWARE
  EXPECT_FALSE(entry.DeleteValue("HKCU,Software\\Vendor\\Software\\,Path"));
  entry.DeleteValue("HKCR,.kvn,Content Type");
  entry.DeleteValue("HKLM,Software\\Vendor\\Missing,Path");  // nothing there: silent
  std::string text;
  EXPECT_EQ(app.getString("Path", text), 2u);
  EXPECT_EQ(app.getString("", text), 2u);
  EXPECT_EQ(app.getString("Keep", text), 0u);
  EXPECT_EQ(software.getString("Path", text), 0u);
  EXPECT_EQ(classes.getString("Content Type", text), 2u);
}

TEST(UninstallerRegEntryTest, SplitKeyPathAtTheLastBackslash) {
  std::string parent, last;
  SplitKeyPath("Software\\Vendor\\App", parent, last);
  EXPECT_EQ(parent, "Software\\Vendor");
  EXPECT_EQ(last, "App");
  SplitKeyPath(".xyz", parent, last);
  EXPECT_EQ(parent, "");
  EXPECT_EQ(last, ".xyz");
}

TEST(UninstallerCommaFieldsTest, FieldsInOrder) {
  struct Case {
    std::string text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"setup.exe,/u,,1,,1,", {"setup.exe", "/u", "", "1", "", "1", ""}},
      {" a , b", {" a ", " b"}},
      {"alone", {"alone"}},
      {"", {""}},
  };
  for (const auto& c : cases) {
    CommaFields fields;
    std::vector<std::string> got(1);
    EXPECT_TRUE(fields.First(c.text, got[0]));
    std::string field;
    while (fields.Next(field)) {
      got.push_back(field);
    }
    EXPECT_EQ(field, "");
    EXPECT_EQ(got, c.fields) << c.text;
  }
}

}  // namespace
}  // namespace kvn::uninstaller
