// The first-step dialogs: their checks, option rules and paths, and how they look.
#include <gtest/gtest.h>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/first_step_dialog.h"
#include "writer/dialogs/tests/dialog_visits.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::itemText;

StepState freshState() {
  StepState state;
  state.output_folder = "/media/clips";
  return state;
}

TEST(FirstStepDialog, BlankNamesCannotBeAcceptedAndForbiddenCharactersAreRefused) {
  StepState state = freshState();
  DialogVisits visits;
  size_t boxesBefore = automation::MessageBoxesShown().size();
  visits.then("Korvane Wizard - Extract Audio Fragment (Step 1 of 2)", [](HWND d) {
    automation::SetText(d, ids::kNameBox, "   ");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    for (const char* name : {"a\\b", "a/b", "c:d", "x*", "what?", "say\"", "<in", "out>", "p|q"}) {
      automation::SetText(d, ids::kNameBox, name);
      ASSERT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK))) << name;
      automation::AnswerMessageBox(IDOK);
      automation::Click(d, IDOK);
      EXPECT_TRUE(IsWindowVisible(d)) << name << " keeps the dialog open";
      EXPECT_EQ(itemText(d, ids::kNameBox), name) << "the name stays as typed";
    }
    automation::SetText(d, ids::kNameBox, " lead.v2");
    automation::Click(d, IDOK);
  });
  FirstStepDialog dialog(SmjsAction::smjs_audio, state);
  EXPECT_EQ(dialog.show(nullptr), IDOK);
  const auto boxes = automation::MessageBoxesShown();
  ASSERT_EQ(boxes.size() - boxesBefore, 9u);
  EXPECT_EQ(boxes.back().text, "FileName cannot contain special characters!");
  EXPECT_EQ(boxes.back().caption, "Korvane Wizard");
  EXPECT_EQ(state.output_name, " lead.v2");
  EXPECT_EQ(state.output_base, "/media/clips/ lead.v2");
  EXPECT_EQ(state.output_path, "/media/clips/ lead.v2.wav");
}

TEST(FirstStepDialog, ExtractVideoModesFollowTheSourceAndTheOptions) {
  {
    SCOPED_TRACE("not an AVI source: slow mode only");
    StepState state = freshState();
    state.fast_allowed = 0;
    state.fast_mode = 0;
    DialogVisits visits;
    visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 3)", [](HWND d) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ids::kOption3)));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ids::kOption4)));
      EXPECT_EQ(IsDlgButtonChecked(d, ids::kOption4), BST_CHECKED);
      automation::Click(d, IDCANCEL);
    });
    FirstStepDialog dialog(SmjsAction::smjs_video, state);
    EXPECT_EQ(dialog.show(nullptr), IDCANCEL);
    EXPECT_FALSE(state.accepted);
  }
  {
    SCOPED_TRACE("fast mode of video only is the only step");
    StepState state = freshState();
    state.fast_allowed = 1;
    state.fast_mode = 1;
    DialogVisits visits;
    visits.then("Korvane Wizard - Extract Video Fragment (Step 1 of 2)", [](HWND d) {
      automation::Click(d, ids::kOption2);
      EXPECT_EQ(WindowText(d), "Korvane Wizard - Extract Video Fragment (Step 1 of 1)");
      EXPECT_EQ(itemText(d, IDOK), "Extract");
      automation::Click(d, ids::kOption4);
      EXPECT_EQ(WindowText(d), "Korvane Wizard - Extract Video Fragment (Step 1 of 2)");
      EXPECT_EQ(itemText(d, IDOK), "Next ->");
      automation::Click(d, ids::kOption3);
      automation::SetText(d, ids::kNameBox, "cut");
      automation::PressKey(d, "return");
    });
    FirstStepDialog dialog(SmjsAction::smjs_video, state);
    EXPECT_EQ(dialog.show(nullptr), IDOK);
    EXPECT_EQ(state.include_audio, 0);
    EXPECT_EQ(state.fast_mode, 1);
    EXPECT_EQ(state.output_path, "/media/clips/cut.avi");
  }
}

TEST(FirstStepDialog, MixModeDecidesTheFormatButtonsTitleAndPaths) {
  StepState state = freshState();
  state.mix_with_video = 1;
  DialogVisits visits;
  visits.then("Korvane Wizard - Mix Video and Audio (Step 1 of 3)", [](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ids::kOption3)));
    automation::Click(d, ids::kOption2);  // audio only
    EXPECT_EQ(WindowText(d), "Korvane Wizard - Mix Video and Audio (Step 1 of 2)");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, ids::kOption4)));
    automation::Click(d, ids::kOption4);  // MP3
    automation::SetText(d, ids::kNameBox, "mixed");
    automation::Click(d, IDOK);
  });
  FirstStepDialog dialog(SmjsAction::smjs_mix, state);
  EXPECT_EQ(dialog.show(nullptr), IDOK);
  EXPECT_EQ(state.mix_with_video, 0);
  EXPECT_EQ(state.mix_to_mp3, 1);
  EXPECT_EQ(state.output_base, "/media/clips/mixed");
  EXPECT_EQ(state.output_path, "/media/clips/mixed.wav");
}

TEST(FirstStepDialog, ImageQualityAndFormatAndBrowsedFolder) {
  kvn::test::TempDir folder;
  StepState state = freshState();
  state.output_name = "kept from before";
  state.image_as_jpeg = 1;
  DialogVisits visits;
  visits.then("Korvane Wizard - Extract Image", [&](HWND d) {
    EXPECT_EQ(itemText(d, ids::kNameBox), "") << "the image dialog starts without a name";
    EXPECT_EQ(IsDlgButtonChecked(d, ids::kOption1), BST_CHECKED) << "BMP first";
    EXPECT_EQ(itemText(d, ids::kQualityNumber), "95");
    EXPECT_EQ(itemText(d, IDOK), "Extract");
    automation::MoveTrackBar(d, ids::kQualityTrack, 0);
    EXPECT_EQ(itemText(d, ids::kQualityNumber), "1");
    automation::AnswerFolderBrowser(std::nullopt);
    automation::Click(d, ids::kBrowse);
    EXPECT_EQ(itemText(d, ids::kFolderBox), "/media/clips")
        << "a cancelled browser changes nothing";
    automation::AnswerFolderBrowser(folder.path().string());
    automation::Click(d, ids::kBrowse);
    EXPECT_EQ(itemText(d, ids::kFolderBox), folder.path().string());
    automation::Click(d, ids::kOption2);
    automation::SetText(d, ids::kNameBox, "frame");
    automation::Click(d, IDOK);
  });
  FirstStepDialog dialog(SmjsAction::smjs_image, state);
  EXPECT_EQ(dialog.show(nullptr), IDOK);
  EXPECT_EQ(state.image_as_jpeg, 1);
  EXPECT_EQ(state.jpeg_quality, 1);
  EXPECT_EQ(state.output_folder, folder.path().string());
  EXPECT_EQ(state.output_name, "frame.jpg");
  EXPECT_EQ(state.image_path, folder.path().string() + "/frame.jpg");
}

}  // namespace
}  // namespace kvn::writer
