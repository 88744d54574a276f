// Editing desktop files keeps what is not changed, byte for byte.
#include "platform/desktop/key_file.h"

#include <gtest/gtest.h>

namespace kvn::desktop {
namespace {

constexpr char kGroup[] = "Default Applications";

struct SetCase {
  const char* name;
  const char* before;
  const char* key;
  const char* value;
  const char* after;
};

class KeyFileSetTest : public testing::TestWithParam<SetCase> {};

TEST_P(KeyFileSetTest, SetsTheKeyAndLeavesTheRestAsItWas) {
  const SetCase& c = GetParam();
  KeyFile file(c.before);
  file.setValue(kGroup, c.key, c.value);
  EXPECT_EQ(file.text(), c.after);
  EXPECT_EQ(file.value(kGroup, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFileSetTest,
    testing::Values(
        SetCase{"EmptyFile", "", "video/x-msvideo", "a.desktop;",
                "[Default Applications]\nvideo/x-msvideo=a.desktop;\n"},
        SetCase{"NoFinalLineFeed", "# mine\n[Added Associations]\nx/y=b.desktop", "video/x-msvideo",
                "a.desktop;",
                "# mine\n[Added Associations]\nx/y=b.desktop\n\n"
                "[Default Applications]\nvideo/x-msvideo=a.desktop;\n"},
        SetCase{"NewKeyEndsTheFirstSectionBeforeItsBlankLines",
                "[Default Applications]\n# keep\nx/y=b.desktop\n\n\n[Other]\nk=v\n", "audio/mpeg",
                "a.desktop;",
                "[Default Applications]\n# keep\nx/y=b.desktop\naudio/mpeg=a.desktop;\n\n\n"
                "[Other]\nk=v\n"},
        SetCase{"BlanksAroundTheEqualsSign", "[Default Applications]\n  audio/mpeg  =  b.desktop\n",
                "audio/mpeg", "a.desktop;b.desktop;",
                "[Default Applications]\naudio/mpeg=a.desktop;b.desktop;\n"},
        SetCase{"ALaterDuplicateGoes",
                "[Default Applications]\naudio/mpeg=b;\n[X]\naudio/mpeg=x;\n"
                "[Default Applications]\naudio/mpeg=c;\n",
                "audio/mpeg", "a;",
                "[Default Applications]\naudio/mpeg=a;\n[X]\naudio/mpeg=x;\n"
                "[Default Applications]\n"},
        SetCase{"AKeyOnlyStartsTheSameIsAnotherKey", "[Default Applications]\naudio/mpegurl=b;\r\n",
                "audio/mpeg", "a;", "[Default Applications]\naudio/mpegurl=b;\r\naudio/mpeg=a;\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFileTest, ReadsValuesOfItsGroupOnly) {
  const KeyFile file("k=outside\n[A]\n# k=comment\nk = one \nk=two\n[B]\nk=b\n[A]\nother=x\r\n");
  EXPECT_EQ(file.value("A", "k"), "one ");
  EXPECT_EQ(file.value("B", "k"), "b");
  EXPECT_EQ(file.value("A", "other"), "x");
  EXPECT_EQ(file.value("C", "k"), std::nullopt);
  EXPECT_TRUE(file.hasGroup("B"));
  EXPECT_FALSE(file.hasGroup("k"));
}

TEST(KeyFileTest, RemoveTakesEveryEntryOfTheKeyInTheGroup) {
  KeyFile file("[A]\nk=1\nj=2\n[B]\nk=b\n[A]\nk=3\n");
  file.removeKey("A", "k");
  EXPECT_EQ(file.text(), "[A]\nj=2\n[B]\nk=b\n[A]\n");
  file.removeKey("A", "missing");
  EXPECT_EQ(file.text(), "[A]\nj=2\n[B]\nk=b\n[A]\n");
}

TEST(KeyFileTest, ListsAndEscapes) {
  EXPECT_EQ(splitList("a.desktop;b.desktop"), (std::vector<std::string>{"a.desktop", "b.desktop"}));
  EXPECT_EQ(splitList(";a\\;b;;c;"), (std::vector<std::string>{"a;b", "c"}));
  EXPECT_EQ(splitList(""), std::vector<std::string>{});
  EXPECT_EQ(joinList({"a;b", "c"}), "a\\;b;c;");
  EXPECT_EQ(joinList({}), "");
  EXPECT_EQ(escapeValue(" a\\b\nc\td"), "\\sa\\\\b\\nc\\td");
}

}  // namespace
}  // namespace kvn::desktop
