// The setup log reader on real files: both storage forms, kept and dropped lines, sections,
// lines by index, key lookup with its escapes, substitutions and the file-name case rule.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "uninstaller/log/log_text.h"
#include "uninstaller/thread/app_exception.h"

namespace kvn::uninstaller {
namespace {

using kvn::test::TempDir;
using kvn::test::writeFile;

// A log with every kind of line the installer writes, and the lines the reader must drop.
const std::string kFixtureLog =
    "[COMMON]\r\n"
    "Application_Name=Korvane\r\n"
    "Application_Name =Wrong\r\n"
    "1001=Korvane Uninstall\r\n"
    "1102=Remove %1 and all of its components?\r\n"
    "1302=The file %1 in %2 is shared. Remove it?\r\n"
    "1402=Could not remove folder\r\n"
    "9000=a\\rb\r\n"
    "9001=C:\\temp\\x\r\n"
    "; a comment line\r\n"
    "ab\r\n"
    "\r\n"
    "abc\r\n"
    "[RUNAPPS]\r\n"
    "BeforeUninstall=C:\\Program Files\\Korvane\\setup.exe,/u,,1,,1,\r\n"
    "[APPFILES]\r\n"
    "[APPFOLDERS]\r\n"
    "C:\\Program Files\\Korvane\\Skins\r\n"
    "[APPDIR]\r\n"
    "C:\\Program Files\\Korvane\\APPDIR\\x\r\n"
    "C:\\Program Files\\Korvane\r\n"
    "[REGENTRY]\r\n"
    "HKCR,.kvn\r\n"
    "HKCU,Software\\Korvane\r\n"
    "[SHAREDFILES]\r\n"
    "C:\\Windows\\System\\shared.dll\r\n"
    ";last line without line end";

std::string Complemented(const std::string& bytes) {
  std::string out = bytes;
  for (char& c : out) {
    c = static_cast<char>(255 - static_cast<unsigned char>(c));
  }
  return out;
}

std::vector<std::string> Lines(const LogText& log, const std::string& section) {
  std::vector<std::string> lines;
  std::string line;
  for (int i = 0; log.GetLine(line, section, i); ++i) {
    lines.push_back(line);
  }
  EXPECT_EQ(static_cast<int>(lines.size()), log.LineCount(section)) << section;
  return lines;
}

class UninstallerLogTextTest : public testing::TestWithParam<bool> {
 protected:
  // The fixture log, stored plainly or complemented as the test's parameter says.
  LogText Load(const std::string& bytes) {
    writeFile(dir_ / "Setup.log", GetParam() ? Complemented(bytes) : bytes);
    return LogText(dir_.path().string(), "Setup.log");
  }
  TempDir dir_;
};

TEST_P(UninstallerLogTextTest, SectionsAndLinesOfTheFixture) {
  const LogText log = Load(kFixtureLog);
  EXPECT_EQ(Lines(log, "APPFILES"), std::vector<std::string>{});  // header then header
  EXPECT_EQ(Lines(log, "APPFOLDERS"),
            std::vector<std::string>{"C:\\Program Files\\Korvane\\Skins"});
  // A path holding the text APPDIR does not disturb finding the section.
  EXPECT_EQ(Lines(log, "APPDIR"), (std::vector<std::string>{"C:\\Program Files\\Korvane\\APPDIR\\x",
                                                            "C:\\Program Files\\Korvane"}));
  EXPECT_EQ(Lines(log, "REGENTRY"),
            (std::vector<std::string>{"HKCR,.kvn", "HKCU,Software\\Korvane"}));
  // The last line has no CR LF and is kept although it begins with ";".
  EXPECT_EQ(Lines(log, "SHAREDFILES"), (std::vector<std::string>{"C:\\Windows\\System\\shared.dll",
                                                                 ";last line without line end"}));
  EXPECT_EQ(log.LineCount("STDFILES"), 0);  // missing
  EXPECT_EQ(log.LineCount("common"), 0);    // names compare with case
  std::string line = "stale";
  EXPECT_FALSE(log.GetLine(line, "APPFOLDERS", 1));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(log.GetLine(line, "APPFOLDERS", -1));
}

TEST_P(UninstallerLogTextTest, KeptAndDroppedLines) {
  const LogText log = Load(kFixtureLog);
  const std::vector<std::string> common = Lines(log, "COMMON");
  ASSERT_EQ(common.size(), 9u);  // the comment, "ab" and the empty line are dropped
  EXPECT_EQ(common.back(), "abc");
  EXPECT_EQ(log.text().find("; a comment"), std::string::npos);
  EXPECT_EQ(log.text().find("\r\nab\r\n"), std::string::npos);
}

TEST_P(UninstallerLogTextTest, ValuesByKeyWithEscapes) {
  const LogText log = Load(kFixtureLog);
  struct Case {
    std::string section, key, expected;
  };
  const Case cases[] = {
      {"COMMON", "Application_Name", "Korvane"},  // the blank before "=" belongs to the key
      {"COMMON", "1001", "Korvane Uninstall"},
      {"COMMON", "9000", "a\n\rb"},      // backslash-r becomes LF, CR
      {"COMMON", "9001", "C:\temp\\x"},  // a path with \t gets a TAB
      {"COMMON", "1203", "<default>"},   // missing key
      {"RUNAPPS", "BeforeUninstall", "C:\\Program Files\\Korvane\\setup.exe,/u,,1,,1,"},
      {"NOSECTION", "1001", "<default>"},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    log.GetValue(out, c.section, c.key, "<default>");
    EXPECT_EQ(out, c.expected) << c.section << " " << c.key;
  }
}

TEST_P(UninstallerLogTextTest, EmptyFileHasNoSections) {
  const LogText log = Load("");
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(log.LineCount("COMMON"), 0);
  std::string out;
  log.GetValue(out, "COMMON", "Application_Name", "");
  EXPECT_EQ(out, "");
}

INSTANTIATE_TEST_SUITE_P(StorageForms, UninstallerLogTextTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Complemented" : "Plain"; });

TEST(UninstallerLogTextFormTest, PlainLogNotStartingWithABracketIsUnreadable) {
  TempDir dir;
  for (const std::string& start :
       {std::string("; header\r\n"), std::string("\r\n"), std::string("\xEF\xBB\xBF")}) {
    writeFile(dir / "Setup.log", start + kFixtureLog);
    const LogText log(dir.path().string(), "Setup.log");
    EXPECT_EQ(log.LineCount("APPDIR"), 0);
    EXPECT_EQ(log.text().find("Korvane"), std::string::npos);
  }
}

TEST(UninstallerLogTextFormTest, FileNameIsMatchedWithoutCaseAndMissingLogRaises) {
  TempDir dir;
  writeFile(dir / "SETUP.LOG", kFixtureLog);
  const LogText upper(dir.path().string(), "setup.log");
  EXPECT_EQ(upper.LineCount("APPDIR"), 2);
  const LogText slash(dir.path().string() + "/", "Setup.log");
  EXPECT_EQ(slash.LineCount("REGENTRY"), 2);

  TempDir empty;
  try {
    LogText missing(empty.path().string(), "Setup.log");
    FAIL() << "a missing log must raise";
  } catch (const FileException& e) {
    EXPECT_EQ(e.fileName, "Setup.log");
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(e.kind, AppExceptionKind::File);
  }
}

// Whether a log holds any section header once decoded: what tells a setup log from anything
// else.
TEST(UninstallerLogTextFormTest, SectionHeaderTellsALogFromOtherBytes) {
  struct Case {
    std::string bytes;
    bool log;
  };
  const Case cases[] = {
      {kFixtureLog, true},
      {Complemented(kFixtureLog), true},
      {"[APPFILES]", true},  // a last line without its line end is still a line
      {"[COMMON] with a remark\r\n", true},
      {"", false},
      {"[]\r\n", false},
      {"[\r\n]\r\n", false},
      {"plain text, no sections\r\n", false},
      {std::string("\x8f\x01\xfe\r\n\x07[\x9c\0\xff", 10), false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    writeFile(dir / "Setup.log", c.bytes);
    EXPECT_EQ(LogText(dir.path().string(), "Setup.log").HasSectionHeader(), c.log) << c.bytes;
  }
}

// A log read by two threads at once gives both the same lines.
TEST(UninstallerLogTextFormTest, TwoThreadsReadOneLog) {
  std::string text = "[COMMON]\r\n1001=x\r\n[APPFILES]\r\n";
  for (int i = 0; i < 2000; ++i) {
    text += "C:\\App\\f" + std::to_string(i) + "\r\n";
  }
  TempDir dir;
  writeFile(dir / "Setup.log", text);
  const LogText log(dir.path().string(), "Setup.log");
  std::vector<std::string> seen[2];
  std::thread other([&] { seen[1] = Lines(log, "APPFILES"); });
  seen[0] = Lines(log, "APPFILES");
  other.join();
  EXPECT_EQ(seen[0].size(), 2000u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0][1999], "C:\\App\\f1999");
}

TEST(UninstallerSubstituteTest, FirstOccurrenceOnly) {
  struct Case {
    std::string text, a, b, one, both;
  };
  const Case cases[] = {
      {"Remove %1 now? %1", "Korvane", "x", "Remove Korvane now? %1", "Remove Korvane now? %1"},
      {"File %1 in %2.", "a.dll", "C:\\W", "File a.dll in %2.", "File a.dll in C:\\W."},
      {"No markers", "a", "b", "No markers", "No markers"},
      {"%2 before %1", "A", "B", "%2 before A", "B before A"},
      {"Name: %1", "", "", "Name: ", "Name: "},
  };
  for (const auto& c : cases) {
    std::string one = c.text;
    SubstituteArg(one, c.a);
    EXPECT_EQ(one, c.one);
    std::string both = c.text;
    SubstituteArgs(both, c.a, c.b);
    EXPECT_EQ(both, c.both);
  }
}

}  // namespace
}  // namespace kvn::uninstaller
