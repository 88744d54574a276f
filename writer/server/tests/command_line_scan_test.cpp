// The writer's command-line scan.
#include "writer/server/command_line_scan.h"

#include <gtest/gtest.h>

namespace kvn::writer {
namespace {

TEST(CommandLineScanTest, SwitchCountsOnlyAsTheRestOfTheLine) {
  struct Case {
    const char* line;
    ServerMode mode;
  };
  const Case cases[] = {
      {"/opt/korvane/strandmill /RegServer", ServerMode::regServer},
      {"/opt/korvane/strandmill -regserver", ServerMode::regServer},
      {"\"/opt/my apps/strandmill\" /REGSERVER", ServerMode::regServer},
      {"/opt/korvane/strandmill /UnregServer", ServerMode::unregServer},
      {"/opt/korvane/strandmill -unregserver", ServerMode::unregServer},
      {"/opt/korvane/strandmill /RegServer /x", ServerMode::runServer},
      {"/opt/korvane/strandmill /RegServer ", ServerMode::runServer},
      {"/opt/korvane/strandmill RegServer", ServerMode::runServer},
      {"/opt/korvane/strandmill /Reg", ServerMode::runServer},
      {"/opt/korvane/strandmill", ServerMode::runServer},
      {"/opt/korvane/strandmill -Embedding", ServerMode::runServer},
      {"", ServerMode::runServer},
      // The first match wins: "-unregserver" holds "regserver" only after its own start.
      {"/a/strandmill /x-UnregServer", ServerMode::unregServer},
      // A program path that itself ends in the switch text.
      {"/tmp/RegServer", ServerMode::regServer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scanCommandLine(c.line), c.mode) << c.line;
}

}  // namespace
}  // namespace kvn::writer
