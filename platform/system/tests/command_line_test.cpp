// The splitting table of Windows-style command lines, checked on its own and in a real child
// started through startProcess.
#include "platform/system/command_line.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/system/process.h"
#include "platform/system/tests/probe_support.h"
#include "tests/support/temp_dir.h"

namespace kvn::system {
namespace {

// One row serves both the direct splitting test and the child process test; `expected` leaves out
// the program name.
struct SplitCase {
  const char* arguments;  // the command line after the program and one blank
  std::vector<std::string> expected;
};

// Backslashes count only in front of a quote: each pair gives one backslash, and an odd one left
// over makes the quote literal. So a\\"b c" gives a\b c, with the quote opening a quoted part,
// while a\\\"b gives a\"b. Inside quotes a doubled quote gives one literal quote.
const std::vector<SplitCase> kSplitTable = {
    {R"(a b c)", {"a", "b", "c"}},
    {"a \t  b\t", {"a", "b"}},
    {R"("a b"   c)", {"a b", "c"}},
    {R"(a"b c"d)", {"ab cd"}},
    {R"(a\b c\\d)", {R"(a\b)", R"(c\\d)"}},
    {R"(a\"b)", {R"(a"b)"}},
    {R"(a\\"b c")", {R"(a\b c)"}},
    {R"(a\\\"b)", {R"(a\"b)"}},
    {R"(\\\\")", {R"(\\)"}},
    {R"("a""b")", {R"(a"b)"}},
    {R"(""")", {R"(")"}},
    {R"("" x)", {"", "x"}},
    {R"("unclosed runs to the end)", {"unclosed runs to the end"}},
    {R"("C:\Program Files\App\" next)", {R"(C:\Program Files\App" next)"}},
    {R"("C:\Program Files\App\\" next)", {R"(C:\Program Files\App\)", "next"}},
    // The uninstaller's second stage: handle, program path, module folder with a blank.
    {R"(7 "C:\App\unins.exe" "C:\App\ ")", {"7", R"(C:\App\unins.exe)", R"(C:\App\ )"}},
    // The unregister child: the application folder's quote is left open.
    {R"("C:\App\)", {R"(C:\App\)"}},
    {"Grüße \"ä ö\"", {"Grüße", "ä ö"}},
};

TEST(CommandLine, SplitsArgumentsByTheRunTimeRules) {
  for (const auto& row : kSplitTable) {
    const auto split = splitCommandLine(std::string("prog ") + row.arguments);
    // Must stop the test here: split[0] and begin() + 1 are invalid on an empty result.
    ASSERT_FALSE(split.empty()) << row.arguments;
    EXPECT_EQ(split[0], "prog");
    EXPECT_EQ(std::vector<std::string>(split.begin() + 1, split.end()), row.expected)
        << row.arguments;
  }
}

TEST(CommandLine, ProgramNameKeepsBackslashesAndDropsQuotes) {
  struct Case {
    const char* line;
    const char* program;
    std::vector<std::string> rest;
  };
  // In the program name a backslash is always plain and a quote only switches quoting on or off.
  // In a\"b c the quote therefore opens a part that swallows the blank, leaving no arguments.
  // Leading blanks give an empty program name.
  const std::vector<Case> cases = {
      {R"("C:\Program Files\App\" x)", R"(C:\Program Files\App\)", {"x"}},
      {R"(C:\Temp\Del1A.tmp 12)", R"(C:\Temp\Del1A.tmp)", {"12"}},
      {R"("/opt/my app/"probe x)", "/opt/my app/probe", {"x"}},
      {R"(a\"b c)", R"(a\b c)", {}},
      {"", "", {}},
      {"   lead", "", {"lead"}},
  };
  for (const auto& row : cases) {
    const auto split = splitCommandLine(row.line);
    ASSERT_FALSE(split.empty()) << row.line;
    EXPECT_EQ(split[0], row.program) << row.line;
    EXPECT_EQ(std::vector<std::string>(split.begin() + 1, split.end()), row.rest) << row.line;
  }
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  const std::vector<std::string> arguments = {
      "/usr/bin/my program",  "plain",       "",         "two words", R"(ends\)",
      R"(ends with space\ )", R"(say "hi")", R"(\\"\\)", "\t",        R"(C:\App\ )"};
  // Checks the round trip, not the exact text of the line. The first element is read back by the
  // program name rules, the others by the argument rules.
  const auto line = joinCommandLine(arguments);
  EXPECT_EQ(splitCommandLine(line), arguments) << line;
  EXPECT_EQ(quoteArgument("plain"), "plain");
  EXPECT_EQ(quoteArgument(""), R"("")");
}

TEST(CommandLine, ChildReceivesExactlyTheSplitArguments) {
  kvn::test::TempDir folder;
  for (const auto& row : kSplitTable) {
    const auto out = folder / "argv.bin";
    // Removes the previous row's output, which could otherwise be read as this row's result.
    std::filesystem::remove(out);
    // The probe's path is quoted, as its folder may contain blanks.
    const std::string line = "\"" + test::argvProbePath() + "\" " + row.arguments;
    Process child;
    ASSERT_EQ(startProcess(line, test::probeOptions("argv", out), child), kErrorSuccess) << line;
    ASSERT_EQ(child.wait(std::chrono::seconds(60)), kErrorSuccess) << line;
    EXPECT_EQ(child.exitCode(), 0);
    // The probe ends each argument with a NUL byte, so empty ones survive: the row "" x arrives as
    // NUL, x, NUL.
    EXPECT_EQ(test::splitNulls(kvn::test::readFile(out)), row.expected) << row.arguments;
  }
}

}  // namespace
}  // namespace kvn::system
