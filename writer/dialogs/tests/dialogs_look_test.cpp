// Every step dialog and codec picker as it shows: its controls where its template puts them, and
// a picture of it (kept in KVN_KEEP_PNG when set).
#include <gtest/gtest.h>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/audio_codec_picker.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_resources.h"
#include "writer/dialogs/first_step_dialog.h"
#include "writer/dialogs/tests/dialog_visits.h"
#include "writer/dialogs/video_codec_picker.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;

// Each numbered control of the template lies where the template's dialog units put it.
void expectControlsAsTemplated(HWND dialog, int templateId) {
  const DialogTemplate* t = FindDialogTemplate(&writerResources(), MAKEINTRESOURCE(templateId));
  ASSERT_NE(t, nullptr);
  for (const DialogItem& item : t->items) {
    if (item.id == -1) {
      continue;
    }
    SCOPED_TRACE(item.id);
    HWND control = GetDlgItem(dialog, item.id);
    ASSERT_NE(control, nullptr);
    RECT place{item.x, item.y, item.cx, item.cy};  // position and size map one by one
    MapDialogRect(dialog, &place);
    RECT actual;
    GetWindowRect(control, &actual);
    EXPECT_EQ(actual.left, place.left);
    EXPECT_EQ(actual.top, place.top);
    EXPECT_EQ(actual.right - actual.left, place.right);
    if (item.className != WC_COMBOBOX) {  // a drop-down list is as high as its closed box
      EXPECT_EQ(actual.bottom - actual.top, place.bottom);
    }
  }
  RECT size{0, 0, t->cx, t->cy};
  MapDialogRect(dialog, &size);
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST(DialogsLook, FirstStepsShowTheirControlsWhereTheTemplatesSay) {
  struct Case {
    SmjsAction action;
    const char* title;
    const char* png;
  };
  const Case cases[] = {
      {SmjsAction::smjs_image, "Korvane Wizard - Extract Image", "step-204-image.png"},
      {SmjsAction::smjs_audio, "Korvane Wizard - Extract Audio Fragment (Step 1 of 2)",
       "step-212-audio.png"},
      {SmjsAction::smjs_video, "Korvane Wizard - Extract Video Fragment (Step 1 of 3)",
       "step-213-video.png"},
      {SmjsAction::smjs_joinvideo, "Korvane Wizard - Join Video Fragments (Step 1 of 3)",
       "step-215-join-video.png"},
      {SmjsAction::smjs_joinaudio, "Korvane Wizard - Join Audio Fragments (Step 1 of 2)",
       "step-216-join-audio.png"},
      {SmjsAction::smjs_mix, "Korvane Wizard - Mix Video and Audio (Step 1 of 3)",
       "step-217-mix.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StepState state;
    state.output_folder = "/home/user/Videos/Holiday 2026";
    state.output_name = "beach walk";
    state.fast_allowed = 1;
    state.mix_with_video = 1;
    DialogVisits visits;
    visits.then(c.title, [&](HWND d) {
      expectControlsAsTemplated(d, FirstStepDialog::templateOf(c.action));
      EXPECT_TRUE(test::renderPng(d, c.png));
      automation::PressKey(d, "escape");
    });
    FirstStepDialog dialog(c.action, state);
    EXPECT_EQ(dialog.show(nullptr), IDCANCEL);
    EXPECT_EQ(visits.shown(), 1);
  }
}

TEST(DialogsLook, PickersShowTheirControlsWhereTheTemplatesSay) {
  StepState state;
  state.step_title = "Korvane Wizard - Mix Video and Audio (Step 2 of 3)";
  state.step_button = "Next ->";
  state.preferred_name_1 = "DivX";
  state.preferred_name_2 = "ADPCM";
  state.source_khz = 44;
  state.source_kbps = 1411;
  {
    DialogVisits visits;
    visits.then(state.step_title, [](HWND d) {
      expectControlsAsTemplated(d, ids::kAudioPicker);
      EXPECT_TRUE(test::renderPng(d, "picker-219-audio.png"));
      automation::Click(d, IDCANCEL);
    });
    AudioCodecPicker picker(state, nullptr);
    EXPECT_EQ(picker.show(nullptr), IDCANCEL);
  }
  state.step_title = "Korvane Wizard - Mix Video and Audio (Step 3 of 3)";
  state.preferred_name_2 = "MJPEG";
  {
    DialogVisits visits;
    visits.then(state.step_title, [](HWND d) {
      expectControlsAsTemplated(d, ids::kVideoPicker);
      EXPECT_TRUE(test::renderPng(d, "picker-218-video.png"));
      automation::Click(d, IDCANCEL);
    });
    VideoCodecPicker picker(state);
    EXPECT_EQ(picker.show(nullptr), IDCANCEL);
  }
}

}  // namespace
}  // namespace kvn::writer
