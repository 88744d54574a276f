// The record format of the settings files, checked against the bytes on disk.
#include "player/records/record_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "player/records/options_record.h"
#include "tests/support/temp_dir.h"

namespace kvn::player {
namespace {

std::string recordBytes(const std::string& text, int length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  bytes[0] = static_cast<char>(text.size() & 0xFF);
  bytes[1] = static_cast<char>(text.size() >> 8);
  bytes.replace(2, text.size(), text);
  return bytes;
}

TEST(RecordFileTest, OpeningCreatesAnEmptyFileThatReadsEmptyEverywhere) {
  test::TempDir dir;
  const auto file = dir / "options.cfg";
  RecordFile records(file, RecordFile::kOptionsLength);
  ASSERT_TRUE(records.isOpen());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(records.isEmpty());
  EXPECT_EQ(records.read(1), "");
  EXPECT_EQ(records.read(50), "");
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST(RecordFileTest, RecordsAreLittleEndianCountThenTextAtTheirPlace) {
  test::TempDir dir;
  const auto file = dir / "playlist.cfg";
  {
    RecordFile records(file, RecordFile::kPlaylistLength);
    ASSERT_TRUE(records.write(2, "clip.avi"));
  }
  const std::string bytes = test::readFile(file);
  ASSERT_EQ(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 2), std::string(2, '\0'));  // the gap is an empty record
  EXPECT_EQ(bytes.substr(500, 10), std::string("\x08\x00", 2) + "clip.avi");
}

TEST(RecordFileTest, ReadsPastTheEndAndPartialRecordsAsEmpty) {
  test::TempDir dir;
  const auto file = dir / "options.cfg";
  // Three whole records, then half of a fourth.
  test::writeFile(file, recordBytes("1", 1000) + recordBytes("0", 1000) + recordBytes("x", 1000) +
                            recordBytes("half", 1000).substr(0, 500));
  RecordFile records(file, RecordFile::kOptionsLength);
  EXPECT_FALSE(records.isEmpty());
  EXPECT_EQ(records.read(1), "1");
  EXPECT_EQ(records.read(3), "x");
  EXPECT_EQ(records.read(4), "");
  EXPECT_EQ(records.read(50), "");
  EXPECT_EQ(records.read(0), "");
}

TEST(RecordFileTest, WritingOneRecordKeepsTheOthersAndNeverTruncates) {
  test::TempDir dir;
  const auto file = dir / "options.cfg";
  {
    RecordFile records(file, RecordFile::kOptionsLength);
    ASSERT_TRUE(records.write(50, "5"));
    for (int n = 1; n < 50; ++n) {
      EXPECT_EQ(records.read(n), "") << "record " << n;
    }
    EXPECT_EQ(records.read(50), "5");
    ASSERT_TRUE(records.write(3, "a longer value"));
    ASSERT_TRUE(records.write(3, "b"));  // a shorter value replaces it; the file keeps its size
  }
  EXPECT_EQ(std::filesystem::file_size(file), 50000u);
  RecordFile records(file, RecordFile::kOptionsLength);
  EXPECT_EQ(records.read(3), "b");
  EXPECT_EQ(records.read(50), "5");
}

TEST(RecordFileTest, AFullRecordLeavesTheNextOneUntouchedAndLongerTextsAreCut) {
  test::TempDir dir;
  const auto file = dir / "kvn_colors.cfg";
  RecordFile records(file, RecordFile::kColorsLength);
  ASSERT_EQ(records.capacity(), 126);
  ASSERT_TRUE(records.write(2, "next"));
  const std::string full(126, 'f');
  ASSERT_TRUE(records.write(1, full));
  EXPECT_EQ(records.read(1), full);
  EXPECT_EQ(records.read(2), "next");
  ASSERT_TRUE(records.write(1, full + "overflow"));
  EXPECT_EQ(records.read(1), full);
  EXPECT_EQ(records.read(2), "next");
}

TEST(RecordFileTest, AMissingFolderGivesAClosedFileThatReadsEmpty) {
  test::TempDir dir;
  RecordFile records(dir / "no-such-folder" / "kvn_colors.cfg", RecordFile::kColorsLength);
  EXPECT_FALSE(records.isOpen());
  EXPECT_TRUE(records.isEmpty());
  EXPECT_EQ(records.read(1), "");
  EXPECT_FALSE(records.write(1, "1"));
}

TEST(RecordNumbersTest, SingleValuesAreWrittenShortestAndReadHalfToEven) {
  struct Case {
    float value;
    const char* text;
  };
  for (const Case& c : {Case{480.0f, "480"}, Case{12.5f, "12.5"}, Case{-30.25f, "-30.25"},
                        Case{0.1f, "0.1"}, Case{3105.0f, "3105"}}) {
    EXPECT_EQ(singleText(c.value), c.text);
  }
  struct Reading {
    const char* text;
    std::optional<std::int32_t> value;
  };
  for (const Reading& r : {Reading{"480", 480}, Reading{"2.5", 2}, Reading{"3.5", 4},
                           Reading{"-2.5", -2}, Reading{"1234.4999", 1234}, Reading{"7.51", 8},
                           Reading{"", std::nullopt}, Reading{"abc", std::nullopt},
                           Reading{"12abc", std::nullopt}, Reading{"1e20", std::nullopt}}) {
    EXPECT_EQ(roundedInteger(r.text), r.value) << "text '" << r.text << "'";
  }
  EXPECT_TRUE(numberIsOne("1"));
  EXPECT_TRUE(numberIsOne("1.0"));
  EXPECT_FALSE(numberIsOne("0"));
  EXPECT_FALSE(numberIsOne(""));
}

TEST(RecordNumbersTest, WrittenSingleTextsReadBackThroughTheRecordFile) {
  test::TempDir dir;
  RecordFile records(dir / "options.cfg", RecordFile::kOptionsLength);
  records.write(opt_volume_top, singleText(480.5f));
  records.write(opt_remote_left, singleText(3105.0f));
  records.write(opt_remote_top, singleText(4951.5f));
  EXPECT_EQ(records.read(opt_volume_top), "480.5");
  EXPECT_EQ(roundedInteger(records.read(opt_volume_top)), 480);
  EXPECT_EQ(roundedInteger(records.read(opt_remote_left)), 3105);
  EXPECT_EQ(roundedInteger(records.read(opt_remote_top)), 4952);
}

}  // namespace
}  // namespace kvn::player
