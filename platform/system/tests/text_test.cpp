// UTF-8 / UTF-16 conversion and ASCII case folding.
#include "platform/system/text.h"

#include <gtest/gtest.h>

namespace kvn::system {
namespace {

TEST(Text, RoundTripsEveryPlane) {
  const std::vector<std::string> texts = {"",
                                          "plain",
                                          "C:\\Dateien\\Grüße.avi",
                                          "日本語",
                                          "clef \xF0\x9D\x84\x9E end",
                                          std::string("nul\0in", 6)};
  for (const auto& text : texts) {
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  }
  EXPECT_EQ(utf8ToUtf16("\xF0\x9D\x84\x9E"), (std::u16string{0xD834, 0xDD1E}));
  EXPECT_EQ(utf8ToUtf16("ä"), std::u16string{0x00E4});
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> cases = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},              // cut short
      {"\xC3(", u"\uFFFD("},            // bad continuation keeps the next byte
      {"\xC0\xAF", u"\uFFFD"},          // overlong
      {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // above U+10FFFF
      {"\x80x", u"\uFFFDx"},            // stray continuation
  };
  for (const auto& row : cases) {
    EXPECT_EQ(utf8ToUtf16(row.utf8), row.utf16);
  }
  EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', 0xD800, u'b'}),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
}

TEST(Text, CaseFoldingTouchesOnlyAsciiLetters) {
  EXPECT_EQ(asciiLower("SOFTWARE\\Ä.AVI"), "software\\Ä.avi");
  EXPECT_TRUE(equalsIgnoringCase("Software", "SOFTWARE"));
  EXPECT_TRUE(equalsIgnoringCase(".AVI", ".avi"));
  EXPECT_FALSE(equalsIgnoringCase("Ä", "ä"));
  EXPECT_FALSE(equalsIgnoringCase("abc", "abcd"));
  EXPECT_FALSE(equalsIgnoringCase("[", "{"));  // not folded into letters
}

}  // namespace
}  // namespace kvn::system
