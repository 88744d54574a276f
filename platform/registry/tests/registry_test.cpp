// Keys and values of the registry in one process, on this test's own store.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace kvn::registry {
namespace {

using namespace kvn::system;  // error codes

Key create(Root root, const std::string& path, Disposition* disposition = nullptr) {
  Key key;
  EXPECT_EQ(createKey(root, path, key, disposition), kErrorSuccess) << path;
  return key;
}

std::vector<std::string> subKeysOf(const Key& key) {
  std::vector<std::string> names;
  std::string name;
  for (std::uint32_t i = 0; key.enumSubKey(i, name) == kErrorSuccess; ++i) {
    names.push_back(name);
  }
  return names;
}

TEST(Registry, FreshStoreHoldsTheStandardKeys) {
  for (const auto& [root, path] : std::vector<std::pair<Root, std::string>>{
           {Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
           {Root::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"},
           {Root::ClassesRoot, "CLSID"},
           {Root::ClassesRoot, "TypeLib"},
           {Root::ClassesRoot, "CLSID\\{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}\\InprocServer32"}}) {
    Key key;
    EXPECT_EQ(openKey(root, path, key), kErrorSuccess) << path;
  }
  Key none;
  EXPECT_EQ(openKey(Root::Users, "Software", none), kErrorFileNotFound);
}

TEST(Registry, CreateReportsDispositionAndKeepsTheFirstCase) {
  Disposition disposition{};
  Key made = create(Root::CurrentUser, "Software\\Korvane\\Options", &disposition);
  EXPECT_EQ(disposition, Disposition::CreatedNewKey);
  EXPECT_EQ(made.path(), "Software\\Korvane\\Options");
  Key again = create(Root::CurrentUser, "SOFTWARE\\KORVANE\\OPTIONS\\", &disposition);
  EXPECT_EQ(disposition, Disposition::OpenedExistingKey);
  EXPECT_EQ(again.path(), "Software\\Korvane\\Options");
  Key opened;
  ASSERT_EQ(openKey(Root::CurrentUser, "software\\korvane", opened), kErrorSuccess);
  Key child;
  ASSERT_EQ(opened.open("OPTIONS", child), kErrorSuccess);
  EXPECT_EQ(child.path(), "Software\\Korvane\\Options");
  ASSERT_EQ(child.setDword("Volume", 1), kErrorSuccess);
  std::uint32_t number = 0;
  EXPECT_EQ(made.getDword("volume", number), kErrorSuccess);  // both name one key
  EXPECT_EQ(number, 1u);
  Key self;
  EXPECT_EQ(made.open("", self), kErrorSuccess);
  EXPECT_EQ(self.path(), made.path());
}

TEST(Registry, PathsAreCheckedAndMissingKeysReported) {
  create(Root::CurrentUser, "Software\\Here");
  const std::string longest(255, 'k');
  struct Case {
    std::string path;
    ErrorCode open;
    ErrorCode create;
  };
  const std::vector<Case> cases = {
      {"Software\\Missing", kErrorFileNotFound, kErrorSuccess},
      {"Software\\Missing2\\Deeper", kErrorFileNotFound, kErrorSuccess},
      {"Software\\Here\\", kErrorSuccess, kErrorSuccess},
      {"Software\\\\Here", kErrorInvalidParameter, kErrorInvalidParameter},
      {"\\Software", kErrorInvalidParameter, kErrorInvalidParameter},
      {"Software\\" + longest, kErrorFileNotFound, kErrorSuccess},
      {"Software\\" + longest + "k", kErrorInvalidParameter, kErrorInvalidParameter},
      {"Software\\x'); DROP TABLE keys; --", kErrorFileNotFound, kErrorSuccess},
  };
  for (const auto& row : cases) {
    Key key;
    EXPECT_EQ(openKey(Root::CurrentUser, row.path, key), row.open) << row.path;
    EXPECT_EQ(key.isOpen(), row.open == kErrorSuccess);
    EXPECT_EQ(createKey(Root::CurrentUser, row.path, key), row.create) << row.path;
  }
  Key odd;
  ASSERT_EQ(openKey(Root::CurrentUser, "software\\X'); drop table keys; --", odd), kErrorSuccess);
  EXPECT_EQ(odd.path(), "Software\\x'); DROP TABLE keys; --");
}

TEST(Registry, ValuesKeepTheirKindAndStoredForm) {
  Key key = create(Root::CurrentUser, "Software\\Values");
  const std::vector<std::uint8_t> binary{0x00, 0xFF, 0x00, 0x10};
  ASSERT_EQ(key.setString("Name", "Grüße"), kErrorSuccess);
  ASSERT_EQ(key.setDword("Count", 0x11223344), kErrorSuccess);
  ASSERT_EQ(key.setBinary("Blob", binary), kErrorSuccess);
  ASSERT_EQ(key.setBinary("Empty", {}), kErrorSuccess);
  ASSERT_EQ(key.setMultiString("List", {"one", "two"}), kErrorSuccess);
  const std::string expand = "%TEMP%\\x";
  ASSERT_EQ(key.setValue("Path", ValueKind::ExpandString,
                         std::vector<std::uint8_t>(expand.begin(), expand.end())),
            kErrorSuccess);

  struct Case {
    const char* name;
    ValueKind kind;
    std::vector<std::uint8_t> data;
  };
  const std::vector<Case> stored = {
      {"NAME", ValueKind::String, {'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e', 0}},
      {"count", ValueKind::Dword, {0x44, 0x33, 0x22, 0x11}},
      {"blob", ValueKind::Binary, binary},
      {"empty", ValueKind::Binary, {}},
      {"list", ValueKind::MultiString, {'o', 'n', 'e', 0, 't', 'w', 'o', 0, 0}},
      {"path", ValueKind::ExpandString, {'%', 'T', 'E', 'M', 'P', '%', '\\', 'x'}},
  };
  for (const auto& row : stored) {
    Value value;
    ASSERT_EQ(key.queryValue(row.name, value), kErrorSuccess) << row.name;
    EXPECT_EQ(value.kind, row.kind) << row.name;
    EXPECT_EQ(value.data, row.data) << row.name;
  }

  std::string text;
  EXPECT_EQ(key.getString("name", text), kErrorSuccess);
  EXPECT_EQ(text, "Grüße");
  EXPECT_EQ(key.getString("path", text), kErrorSuccess);  // no terminator stored: still read
  EXPECT_EQ(text, "%TEMP%\\x");
  std::vector<std::string> texts;
  EXPECT_EQ(key.getMultiString("LIST", texts), kErrorSuccess);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
  std::uint32_t number = 0;
  EXPECT_EQ(key.getDword("Name", number), kErrorUnsupportedType);
  EXPECT_EQ(key.getString("Count", text), kErrorUnsupportedType);
  EXPECT_EQ(key.getMultiString("Name", texts), kErrorUnsupportedType);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(key.getBinary("Count", bytes), kErrorSuccess);
  EXPECT_EQ(bytes.size(), 4u);
  EXPECT_EQ(key.getString("Nothing", text), kErrorFileNotFound);
  EXPECT_EQ(lastError(), kErrorFileNotFound);
}

TEST(Registry, DefaultValueAndRenamingByCase) {
  Key key = create(Root::ClassesRoot, ".avi");
  std::string text;
  EXPECT_EQ(key.getString("", text), kErrorFileNotFound);  // never set
  ASSERT_EQ(key.setString("", "KvnFile"), kErrorSuccess);
  EXPECT_EQ(key.getString("", text), kErrorSuccess);
  EXPECT_EQ(text, "KvnFile");

  ASSERT_EQ(key.setString("Content Type", "video/avi"), kErrorSuccess);
  ASSERT_EQ(key.setDword("CONTENT TYPE", 4), kErrorSuccess);  // same value, new kind and data
  std::string name;
  ValueKind kind{};
  ASSERT_EQ(key.enumValue(1, name, &kind), kErrorSuccess);
  EXPECT_EQ(name, "Content Type");
  EXPECT_EQ(kind, ValueKind::Dword);
  EXPECT_EQ(key.enumValue(2, name), kErrorNoMoreItems);

  EXPECT_EQ(key.deleteValue("content type"), kErrorSuccess);
  EXPECT_EQ(key.deleteValue("Content Type"), kErrorFileNotFound);
  EXPECT_EQ(key.deleteValue(""), kErrorSuccess);
  EXPECT_EQ(key.enumValue(0, name), kErrorNoMoreItems);
}

TEST(Registry, QueryIntoABufferReportsTheNeededSize) {
  Key key = create(Root::CurrentUser, "Software\\Buffer");
  ASSERT_EQ(key.setString("Text", "hello"), kErrorSuccess);  // 6 bytes with its NUL
  char buffer[16] = "xxxxxxxxxxxxxxx";
  std::uint32_t size = 3;
  ValueKind kind{};
  EXPECT_EQ(key.queryValue("Text", &kind, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(buffer[0], 'x');  // untouched
  size = sizeof buffer;
  EXPECT_EQ(key.queryValue("Text", &kind, buffer, &size), kErrorSuccess);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(kind, ValueKind::String);
  EXPECT_STREQ(buffer, "hello");
  size = 0;
  EXPECT_EQ(key.queryValue("text", nullptr, nullptr, &size), kErrorSuccess);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(key.queryValue("text", nullptr, buffer, nullptr), kErrorInvalidParameter);
  EXPECT_EQ(key.queryValue("none", nullptr, nullptr, &size), kErrorFileNotFound);
}

TEST(Registry, DeleteKeyIsRefusedWhileItHasSubkeys) {
  create(Root::CurrentUser, "Software\\Vendor\\App\\Sub").setDword("v", 1);
  struct Step {
    const char* path;
    ErrorCode expected;
  };
  const std::vector<Step> steps = {
      {"Software\\Vendor\\App", kErrorAccessDenied},
      {"Software\\Vendor", kErrorAccessDenied},
      {"SOFTWARE\\VENDOR\\APP\\SUB", kErrorSuccess},
      {"Software\\Vendor\\App\\Sub", kErrorFileNotFound},
      {"Software\\Vendor\\App", kErrorSuccess},
      {"", kErrorAccessDenied},  // a root is never deleted
      {"Software\\\\Vendor", kErrorInvalidParameter},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(deleteKey(Root::CurrentUser, step.path), step.expected) << step.path;
  }
  Key vendor;
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\Vendor", vendor), kErrorSuccess);
  EXPECT_EQ(vendor.deleteSubKey(""), kErrorSuccess);  // the handle's own key
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\Vendor", vendor), kErrorFileNotFound);
}

TEST(Registry, DeleteTreeRemovesEverythingBelow) {
  create(Root::ClassesRoot, "KVN.MainApp\\CLSID").setString("", "{1}");
  create(Root::ClassesRoot, "KVN.MainApp\\CurVer\\Deep\\Deeper").setDword("x", 1);
  create(Root::ClassesRoot, "KVN.MainAppOther").setDword("keep", 1);
  EXPECT_EQ(deleteTree(Root::ClassesRoot, "kvn.mainapp"), kErrorSuccess);
  Key key;
  EXPECT_EQ(openKey(Root::ClassesRoot, "KVN.MainApp", key), kErrorFileNotFound);
  EXPECT_EQ(openKey(Root::ClassesRoot, "KVN.MainApp\\CurVer\\Deep", key), kErrorFileNotFound);
  EXPECT_EQ(deleteTree(Root::ClassesRoot, "KVN.MainApp"), kErrorFileNotFound);
  ASSERT_EQ(openKey(Root::ClassesRoot, "KVN.MainAppOther", key), kErrorSuccess);

  // With no subkey: the key's contents go, the key stays.
  Key parent = create(Root::CurrentUser, "Software\\Clear");
  create(Root::CurrentUser, "Software\\Clear\\A\\B");
  ASSERT_EQ(parent.setDword("v", 1), kErrorSuccess);
  EXPECT_EQ(parent.deleteTree(""), kErrorSuccess);
  KeyInfo info;
  ASSERT_EQ(parent.queryInfo(info), kErrorSuccess);
  EXPECT_EQ(info.subKeys, 0u);
  EXPECT_EQ(info.values, 0u);
}

TEST(Registry, EnumerationOrderAndInfo) {
  Key key = create(Root::CurrentUser, "Software\\Enum");
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2"}) {
    create(Root::CurrentUser, std::string("Software\\Enum\\") + name);
  }
  EXPECT_EQ(subKeysOf(key), (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma"}));
  std::string name;
  EXPECT_EQ(key.enumSubKey(4, name), kErrorNoMoreItems);
  ASSERT_EQ(key.setString("z", "123"), kErrorSuccess);
  ASSERT_EQ(key.setString("a", "1"), kErrorSuccess);
  EXPECT_EQ(key.enumValue(0, name), kErrorSuccess);
  EXPECT_EQ(name, "z");  // the order they were set in
  KeyInfo info;
  ASSERT_EQ(key.queryInfo(info), kErrorSuccess);
  EXPECT_EQ(info.subKeys, 4u);
  EXPECT_EQ(info.values, 2u);
  EXPECT_EQ(info.maxSubKeyLength, 6u);
  EXPECT_EQ(info.maxValueNameLength, 1u);
  EXPECT_EQ(info.maxValueLength, 4u);
}

TEST(Registry, HandlesHonourAccessAndDeletion) {
  create(Root::CurrentUser, "Software\\Rights\\Child").setDword("v", 1);
  Key reader;
  ASSERT_EQ(openKey(Root::CurrentUser, "Software\\Rights", reader, kKeyRead), kErrorSuccess);
  std::uint32_t number = 0;
  EXPECT_EQ(reader.setDword("v", 2), kErrorAccessDenied);
  EXPECT_EQ(reader.deleteValue("v"), kErrorAccessDenied);
  EXPECT_EQ(reader.deleteSubKey("Child"), kErrorAccessDenied);
  Key made;
  EXPECT_EQ(reader.create("New", made), kErrorAccessDenied);
  EXPECT_EQ(subKeysOf(reader), std::vector<std::string>{"Child"});
  Key setter;
  ASSERT_EQ(openKey(Root::CurrentUser, "Software\\Rights\\Child", setter, kKeySetValue),
            kErrorSuccess);
  EXPECT_EQ(setter.setDword("v", 3), kErrorSuccess);
  EXPECT_EQ(setter.getDword("v", number), kErrorAccessDenied);

  Key child;
  ASSERT_EQ(reader.open("child", child), kErrorSuccess);
  EXPECT_EQ(deleteTree(Root::CurrentUser, "Software\\Rights"), kErrorSuccess);
  EXPECT_EQ(child.getDword("v", number), kErrorKeyDeleted);
  EXPECT_EQ(child.create("x", made), kErrorKeyDeleted);

  Key closed;
  EXPECT_EQ(closed.getDword("v", number), kErrorInvalidHandle);
  child.close();
  EXPECT_FALSE(child.isOpen());
  EXPECT_EQ(child.setDword("v", 1), kErrorInvalidHandle);
  Key moved = std::move(reader);
  EXPECT_TRUE(moved.isOpen());
}

TEST(Registry, StoreLocationFollowsTheEnvironment) {
  const std::string own = std::getenv("KORVANE_REGISTRY");
  EXPECT_EQ(storePath(), own);
  create(Root::CurrentUser, "Software\\InOwnStore");

  kvn::test::TempDir home;
  const char* savedHome = std::getenv("HOME");
  const std::string savedHomeText = savedHome ? savedHome : "";
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdgText = savedXdg ? savedXdg : "";
  ::unsetenv("KORVANE_REGISTRY");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", home.path().c_str(), 1);
  const auto fallback = home / ".local/share/korvane/registry.sqlite";
  EXPECT_EQ(storePath(), fallback);
  Key key;
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\InOwnStore", key), kErrorFileNotFound);
  EXPECT_EQ(createKey(Root::CurrentUser, "Software\\InDefaultStore", key), kErrorSuccess);
  EXPECT_TRUE(std::filesystem::exists(fallback));

  ::setenv("KORVANE_REGISTRY", own.c_str(), 1);
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\InOwnStore", key), kErrorSuccess);
  EXPECT_EQ(openKey(Root::CurrentUser, "Software\\InDefaultStore", key), kErrorFileNotFound);
  if (savedHome) {
    ::setenv("HOME", savedHomeText.c_str(), 1);
  }
  if (savedXdg) {
    ::setenv("XDG_DATA_HOME", savedXdgText.c_str(), 1);
  }
}

TEST(Registry, UnopenableStoreGivesAStoreFailure) {
  kvn::test::TempDir folder;
  const std::string own = std::getenv("KORVANE_REGISTRY");
  kvn::test::writeFile(folder / "not-a-folder", "x");
  ::setenv("KORVANE_REGISTRY", (folder / "not-a-folder" / "store.sqlite").c_str(), 1);
  Key key;
  EXPECT_EQ(createKey(Root::CurrentUser, "Software\\X", key), kErrorRegistryIoFailed);
  kvn::test::writeFile(folder / "garbage.sqlite", std::string(4096, 'g'));
  ::setenv("KORVANE_REGISTRY", (folder / "garbage.sqlite").c_str(), 1);
  EXPECT_EQ(openKey(Root::CurrentUser, "Software", key), kErrorRegistryIoFailed);
  ::setenv("KORVANE_REGISTRY", own.c_str(), 1);
  EXPECT_EQ(createKey(Root::CurrentUser, "Software\\X", key), kErrorSuccess);
}

}  // namespace
}  // namespace kvn::registry
