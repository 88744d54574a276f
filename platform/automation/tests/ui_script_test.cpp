// The UI-script reader of both window layers: what it takes, what it rejects (with the line's
// number), and lines aimed at one program.
#include <gtest/gtest.h>

#include "platform/automation/message_box_answers.h"
#include "platform/automation/ui_script.h"

namespace kvn::ui_automation {
namespace {

TEST(UiScriptFile, ParsesAnswersAndSkipsTheRest) {
  const UiScriptReading reading = readUiScript(
      "# answers\n"
      "message-box\tyes\r\n"
      "\n"
      "open-file\t/media\ta.avi\tb.avi\n"
      "form-click\tKorvane Wizard\n"  // no control: rejected
      "nonsense\tx\n"
      "form-click\tKorvane Wizard\tCommand1\n");
  const std::vector<UiScriptLine>& answers = reading.lines;
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].kind, "message-box");
  EXPECT_EQ(answers[0].fields, (std::vector<std::string>{"yes"}));
  EXPECT_EQ(answers[1].fields, (std::vector<std::string>{"/media", "a.avi", "b.avi"}));
  EXPECT_EQ(answers[2].fields, (std::vector<std::string>{"Korvane Wizard", "Command1"}));
  EXPECT_EQ(answers[0].number, 2);
  EXPECT_EQ(answers[2].number, 7);
  EXPECT_EQ(reading.errors, (std::vector<std::string>{"line 5: form-click needs 2 fields",
                                                      "line 6: unknown kind \"nonsense\""}));
}

TEST(UiScriptFile, EveryKindOfBothLayersIsKnownAndAMisspeltOneIsRejectedWithItsLine) {
  const UiScriptReading reading = readUiScript(
      "message-box\tok\n"
      "open-file\tcancel\n"
      "menu\tOptions\n"
      "form-click\tFile types\tCommand2\n"
      "folder\t/tmp\n"
      "dialog\tKorvane Wizard - Extract Audio Fragment (Step 1 of 2)\tclick\t1\n"
      "mesage-box\tyes\n"
      "message-box\tperhaps\n"
      "dialog\tno action\n"
      "message-box\n");
  ASSERT_EQ(reading.lines.size(), 6u);
  const char* kinds[] = {"message-box", "open-file", "menu", "form-click", "folder", "dialog"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(reading.lines[i].kind, kinds[i]);
    EXPECT_EQ(reading.lines[i].number, static_cast<int>(i) + 1);
  }
  EXPECT_EQ(
      reading.errors,
      (std::vector<std::string>{
          "line 7: unknown kind \"mesage-box\"", "line 8: unknown message-box answer \"perhaps\"",
          "line 9: dialog needs 2 fields", "line 10: message-box needs 1 field"}));
}

TEST(UiScriptFile, ALineAimedAtOneProgramIsTakenByThatProgramOnly) {
  const std::string text =
      "message-box\tok\n"
      "strandmill:message-box\tyes\n"
      "korvane:message-box\tno\n"
      "strandmill:dialog\tKorvane Wizard - Extract Image\tclick\t1\n"
      "strandmill:mesage-box\tyes\n";
  const UiScriptReading writer = readUiScript(text, "strandmill");
  ASSERT_EQ(writer.lines.size(), 3u);
  EXPECT_EQ(writer.lines[0].fields[0], "ok");
  EXPECT_EQ(writer.lines[1].fields[0], "yes");
  EXPECT_EQ(writer.lines[1].program, "strandmill");
  EXPECT_EQ(writer.lines[1].kind, "message-box");
  EXPECT_EQ(writer.lines[2].kind, "dialog");
  const UiScriptReading player = readUiScript(text, "korvane");
  ASSERT_EQ(player.lines.size(), 2u);
  EXPECT_EQ(player.lines[1].fields[0], "no");
  // A misspelt kind is rejected whichever program it is aimed at.
  EXPECT_EQ(player.errors, (std::vector<std::string>{"line 5: unknown kind \"mesage-box\""}));
}

TEST(MessageBoxAnswers, OneTableOfNamesResultsAndStyles) {
  const char* names[] = {"ok", "cancel", "abort", "retry", "ignore", "yes", "no"};
  for (int result = 1; result <= 7; ++result) {
    EXPECT_EQ(answerNamed(names[result - 1]), result);
    EXPECT_EQ(answerNamed(std::to_string(result)), result);
    EXPECT_EQ(resultOf(buttonOf(result)), result);
  }
  EXPECT_EQ(answerNamed("Yes"), 0);
  EXPECT_EQ(answerNamed("8"), 0);
  EXPECT_EQ(buttonOf(0), QMessageBox::NoButton);
  EXPECT_EQ(resultsOfStyle(0), (std::vector<int>{1}));
  EXPECT_EQ(resultsOfStyle(2), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(resultsOfStyle(3), (std::vector<int>{6, 7, 2}));
  EXPECT_EQ(resultsOfStyle(4), (std::vector<int>{6, 7}));
  EXPECT_EQ(resultsOfStyle(5), (std::vector<int>{4, 2}));
  EXPECT_EQ(resultsOfStyle(9), (std::vector<int>{1}));
}

}  // namespace
}  // namespace kvn::ui_automation
