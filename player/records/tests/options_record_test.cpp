// The record table of options.cfg: every record the file uses has one row, empty records read
// as the table's defaults, and each reader keeps its own flag rule.
#include <gtest/gtest.h>

#include <set>

#include "player/records/options_record.h"
#include "tests/support/temp_dir.h"

namespace kvn::player {
namespace {

TEST(OptionsRecordTest, EveryRecordOfTheFileHasOneRowAndNoOtherHasAny) {
  std::set<int> numbers;
  for (const OptionsRecordInfo& info : kOptionsRecords) {
    EXPECT_TRUE(numbers.insert(info.number).second) << "record " << info.number << " twice";
  }
  for (int n = 1; n <= 50; ++n) {
    const OptionsRecordInfo* info = optionsRecordInfo(n);
    ASSERT_NE(info, nullptr) << "record " << n;
    if (n >= 30 && n < 50) {
      EXPECT_EQ(info->member, n % 2 == 0 ? "opt_key_code" : "opt_key_shift") << "record " << n;
    } else {
      EXPECT_EQ(info->number, n);
    }
  }
  EXPECT_EQ(optionsRecordInfo(0), nullptr);
  EXPECT_EQ(optionsRecordInfo(51), nullptr);
}

TEST(OptionsRecordTest, EachReaderKeepsItsOwnFlagRule) {
  struct Case {
    const char* text;
    bool controlWindow;  // the record's whole number is 1
    bool dialogs;        // the text is "1"
  };
  for (const Case& c : {Case{"1", true, true}, Case{"0", false, false}, Case{"", false, false},
                        Case{"01", true, false}, Case{"1.0", true, false}, Case{" 1", true, false},
                        Case{"2", false, false}, Case{"yes", false, false}}) {
    EXPECT_EQ(flagIsOn(c.text, OptionsReader::controlWindow), c.controlWindow) << c.text;
    EXPECT_EQ(flagIsOn(c.text, OptionsReader::optionsDialog), c.dialogs) << c.text;
    EXPECT_EQ(flagIsOn(c.text, OptionsReader::wizardWindow), c.dialogs) << c.text;
  }
}

TEST(OptionsFileTest, EmptyRecordsReadAsTheTableSays) {
  test::TempDir dir;
  OptionsFile options(dir / "options.cfg");
  EXPECT_TRUE(options.isEmpty());
  EXPECT_EQ(options.number(opt_seek_step), 1);
  EXPECT_EQ(options.number(opt_schedule_hour), 0);
  EXPECT_EQ(options.number(opt_fragment_frequency), 100);
  EXPECT_EQ(options.number(opt_volume_top), std::nullopt) << "not applied";
  EXPECT_EQ(options.number(opt_video_left), std::nullopt) << "not applied";
  EXPECT_EQ(options.number(optKeyCode(3)), std::nullopt) << "binds no key";
  EXPECT_EQ(options.text(opt_seek_step), "");
  EXPECT_EQ(options.textOrDefault(opt_seek_step), "1");
  EXPECT_FALSE(options.flag(opt_always_on_top, OptionsReader::controlWindow));

  options.write(opt_seek_step, "abc");
  options.write(opt_schedule_hour, "7.5");
  options.write(opt_volume_top, "480.5");
  options.write(opt_remote_left, "x");
  EXPECT_FALSE(options.isEmpty());
  EXPECT_EQ(options.number(opt_seek_step), 1) << "no number: the default";
  EXPECT_EQ(options.number(opt_schedule_hour), 8) << "rounded half to even";
  EXPECT_EQ(options.number(opt_volume_top), 480);
  EXPECT_EQ(options.number(opt_remote_left), std::nullopt);
}

TEST(OptionsFileTest, AnEmptyFieldIsWrittenAsTheRecordsDefault) {
  test::TempDir dir;
  OptionsFile options(dir / "options.cfg");
  options.write(opt_seek_step, "5");
  options.writeOrDefault(opt_seek_step, "");
  options.writeOrDefault(opt_fragment_frequency, "");
  options.writeOrDefault(opt_schedule_minute, "");
  options.writeOrDefault(opt_mp3_quality, "");
  options.writeOrDefault(opt_schedule_hour, "23");
  EXPECT_EQ(options.text(opt_seek_step), "1");
  EXPECT_EQ(options.text(opt_fragment_frequency), "100");
  EXPECT_EQ(options.text(opt_schedule_minute), "0");
  EXPECT_EQ(options.text(opt_mp3_quality), "");
  EXPECT_EQ(options.text(opt_schedule_hour), "23");
}

}  // namespace
}  // namespace kvn::player
