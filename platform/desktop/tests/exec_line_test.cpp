// The Exec key: arguments quoted by the desktop entry rules, and read back the same.
#include "platform/desktop/exec_line.h"

#include <gtest/gtest.h>

namespace kvn::desktop {
namespace {

ExecArgument text(std::string t) {
  return {std::move(t), false};
}
const ExecArgument kFile{"f", true};

struct ExecCase {
  std::vector<ExecArgument> arguments;
  const char* value;
};

TEST(ExecLineTest, QuotesWhatNeedsQuotingAndReadsItBack) {
  const ExecCase cases[] = {
      {{text("/usr/lib/korvane/korvane"), kFile}, "/usr/lib/korvane/korvane %f"},
      {{text("/opt/My Player/korvane"), text("/START")}, "\"/opt/My Player/korvane\" /START"},
      {{text("/a/b"), text("")}, "/a/b \"\""},
      {{text("/a/b"), text("50%")}, "/a/b 50%%"},
      {{text("/x/$HOME"), text("a\"b"), text("`c`"), text("d\\e")},
       "\"/x/\\\\$HOME\" \"a\\\\\"b\" \"\\\\`c\\\\`\" \"d\\\\\\\\e\""},
      {{text("/x/it's"), text("~"), text("a;b"), text("#"), text("(1)"), text("*?|&<>")},
       "\"/x/it's\" \"~\" \"a;b\" \"#\" \"(1)\" \"*?|&<>\""},
      {{text("/x/tab\there"), text("ünïcode")}, "\"/x/tab\\there\" ünïcode"},
  };
  for (const ExecCase& c : cases) {
    const auto value = execValue(c.arguments);
    ASSERT_TRUE(value) << c.value;
    EXPECT_EQ(*value, c.value);
    EXPECT_EQ(splitExecValue(*value), c.arguments) << c.value;
  }
}

TEST(ExecLineTest, RefusesWhatTheKeyCannotCarry) {
  EXPECT_FALSE(execValue({}));
  EXPECT_FALSE(execValue({kFile}));
  EXPECT_FALSE(execValue({text("")}));
  EXPECT_FALSE(execValue({text("/opt/a=b/korvane")}));
  EXPECT_FALSE(execValue({text("/a"), text("two\nlines")}));
  EXPECT_FALSE(execValue({text("/a"), text(std::string("nul\0", 4))}));
  EXPECT_FALSE(execValue({text("/a"), {"k", true}}));
}

TEST(ExecLineTest, MalformedValuesAreNotRead) {
  for (const char* value :
       {"\"/a/b", "/a/$b", "/a \"x\"y", "/a %k", "/a %", "/a x%f", "/a \"%f\"", "/a ~"}) {
    EXPECT_FALSE(splitExecValue(value)) << value;
  }
  EXPECT_EQ(splitExecValue("  /a   %U  "), (std::vector<ExecArgument>{text("/a"), {"U", true}}));
}

}  // namespace
}  // namespace kvn::desktop
