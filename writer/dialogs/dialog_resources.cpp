#include "writer/dialogs/dialog_resources.h"

#include "platform/win32ui/message_numbers.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/pictures.h"

namespace kvn::writer {

namespace {

using namespace win32ui;

DialogItem item(int id, const char* className, const char* caption, DWORD style, int x, int y,
                int cx, int cy) {
  return DialogItem{id, className, caption, style, 0, x, y, cx, cy};
}

DialogItem label(const char* caption, int x, int y, int cx, int cy = 8, int id = -1) {
  return item(id, WC_STATIC, caption, SS_LEFT, x, y, cx, cy);
}

// The frame with the side picture, the title, size and font every step dialog and picker has.
DialogTemplate stepFrame(const char* title) {
  DialogTemplate t;
  t.title = title;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 354;
  t.cy = 202;
  t.items = {
      item(-1, WC_STATIC, "", SS_ETCHEDFRAME, 7, 4, 103, 173),
      item(-1, WC_STATIC, "#208", SS_BITMAP | SS_CENTERIMAGE, 8, 5, 101, 171),
  };
  return t;
}

// The separator and the buttons at the bottom right.
void addButtons(DialogTemplate& t, const char* accept, bool withBack) {
  t.items.push_back(item(-1, WC_STATIC, "", SS_ETCHEDHORZ, 7, 180, 342, 1));
  if (withBack) {
    t.items.push_back(item(ids::kBack, WC_BUTTON, "<- Back", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP,
                           190, 184, 50, 14));
  }
  t.items.push_back(item(IDOK, WC_BUTTON, accept,
                         BS_DEFPUSHBUTTON | WS_TABSTOP | (withBack ? 0 : WS_GROUP), 241, 184, 50,
                         14));
  t.items.push_back(
      item(IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 299, 184, 50, 14));
}

// A group box at `y` with two option buttons; the first starts a new group.
void addOptionGroup(DialogTemplate& t, const char* title, int y, int firstId, const char* first,
                    int secondId, const char* second) {
  t.items.push_back(item(-1, WC_BUTTON, title, BS_GROUPBOX | WS_GROUP, 117, y, 232, 40));
  t.items.push_back(item(firstId, WC_BUTTON, first, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 125,
                         y + 12, 218, 10));
  t.items.push_back(item(secondId, WC_BUTTON, second, BS_AUTORADIOBUTTON, 125, y + 25, 218, 10));
}

// A first-step dialog: name, folder and Browse, then the dialog's own options.
DialogTemplate firstStep(const char* title) {
  DialogTemplate t = stepFrame(title);
  t.items.push_back(label("File Name", 117, 8, 100));
  t.items.push_back(item(ids::kNameBox, WC_EDIT, "",
                         ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 117, 18, 232, 13));
  t.items.push_back(label("Path", 117, 36, 100));
  t.items.push_back(item(ids::kFolderBox, WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED,
                         117, 46, 176, 13));
  t.items.push_back(
      item(ids::kBrowse, WC_BUTTON, "Browse", BS_PUSHBUTTON | WS_TABSTOP, 299, 45, 50, 14));
  return t;
}

DialogTemplate imageStep() {
  DialogTemplate t = firstStep("Korvane Wizard - Extract Image");
  addOptionGroup(t, "Output Format", 66, ids::kOption1, "BMP (Microsoft Windows Bitmap)",
                 ids::kOption2, "JPEG (Joint Photographic Experts Group)");
  t.items.push_back(
      item(-1, WC_STATIC, "Compression quality:", SS_LEFT | WS_GROUP, 117, 121, 72, 8));
  t.items.push_back(
      item(ids::kQualityTrack, TRACKBAR_CLASS, "", TBS_AUTOTICKS | WS_TABSTOP, 190, 116, 118, 18));
  t.items.push_back(
      item(ids::kQualityNumber, WC_EDIT, "", ES_READONLY | ES_RIGHT | WS_BORDER, 312, 119, 26, 12));
  t.items.push_back(label("%", 341, 121, 8));
  addButtons(t, "Extract", false);
  return t;
}

DialogTemplate audioStep(const char* title) {
  DialogTemplate t = firstStep(title);
  addOptionGroup(t, "Output Format", 66, ids::kOption1, "WAV (Waveform Audio File)", ids::kOption2,
                 "MP3  (MPEG Layer-3)");
  addButtons(t, "Next ->", false);
  return t;
}

DialogTemplate videoStep() {
  DialogTemplate t = firstStep("Korvane Wizard - Extract Video Fragment");
  addOptionGroup(t, "Media Type", 66, ids::kOption1, "Extract video with audio", ids::kOption2,
                 "Extract only video");
  addOptionGroup(t, "Extract Mode", 112, ids::kOption3,
                 "Fast mode - without video recompression, direct stream copy", ids::kOption4,
                 "Slow mode - using video codec");
  addButtons(t, "Next ->", false);
  return t;
}

DialogTemplate joinVideoStep() {
  DialogTemplate t = firstStep("Korvane Wizard - Join Video Fragments (Step 1 of 2)");
  addOptionGroup(t, "Media Type", 66, ids::kOption1, "Join video and audio streams", ids::kOption2,
                 "Join only video streams (no sound)");
  addButtons(t, "Next ->", false);
  return t;
}

DialogTemplate mixStep() {
  DialogTemplate t = firstStep("Korvane Wizard - Mix Video and Audio (Step 1 of 2)");
  addOptionGroup(t, "Mix Mode", 66, ids::kOption1, "Mix video and audio streams", ids::kOption2,
                 "Mix only audio streams");
  addOptionGroup(t, "Audio Output Format", 112, ids::kOption3, "WAV (Waveform Audio File)",
                 ids::kOption4, "MP3 (MPEG Layer-3)");
  addButtons(t, "Next ->", false);
  return t;
}

DialogItem codecList(int height) {
  return item(ids::kCodecList, WC_LISTVIEW, "",
              LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER |
                  WS_TABSTOP | WS_GROUP,
              117, 6, 232, height);
}

DialogTemplate audioPicker() {
  DialogTemplate t = stepFrame("Korvane Wizard - Extract Audio Fragment (Step 2 of 2)");
  t.items.push_back(codecList(104));
  t.items.push_back(
      item(-1, WC_BUTTON, "Audio Parameters", BS_GROUPBOX | WS_GROUP, 117, 116, 232, 58));
  t.items.push_back(
      label("Choose audio parameters (Channels, Frequency, Bitrate):", 125, 131, 218));
  t.items.push_back(item(ids::kFormatList, WC_COMBOBOX, "",
                         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 125, 145, 216, 80));
  addButtons(t, "Extract", true);
  return t;
}

// One row of the video parameters: label, track bar, the "Not supported" label in the track
// bar's place (none for the frame rate) and the number box.
void addParameterRow(DialogTemplate& t, const char* caption, int y, int trackId, int unsupportedId,
                     int boxId) {
  t.items.push_back(label(caption, 123, y + 4, 62));
  t.items.push_back(
      item(trackId, TRACKBAR_CLASS, "", TBS_NOTICKS | WS_TABSTOP | WS_GROUP, 186, y, 118, 15));
  if (unsupportedId != -1) {
    t.items.push_back(label("Not supported", 190, y + 4, 110, 8, unsupportedId));
  }
  t.items.push_back(
      item(boxId, WC_EDIT, "", ES_RIGHT | WS_BORDER | WS_DISABLED, 308, y + 2, 34, 12));
}

DialogTemplate videoPicker() {
  DialogTemplate t = stepFrame("Korvane Wizard - Extract Video Fragment (Step 3 of 3)");
  t.items.push_back(codecList(76));
  t.items.push_back(
      item(-1, WC_BUTTON, "Video Parameters", BS_GROUPBOX | WS_GROUP, 117, 86, 232, 90));
  addParameterRow(t, "Frame Rate (FPS):", 97, ids::kFrameRateTrack, -1, ids::kFrameRateBox);
  addParameterRow(t, "Key Frame Rate:", 116, ids::kKeyFrameTrack, ids::kKeyFrameUnsupported,
                  ids::kKeyFrameBox);
  addParameterRow(t, "Quality:", 135, ids::kQualityTrackVideo, ids::kQualityUnsupported,
                  ids::kQualityBox);
  t.items.push_back(label("Video Dimension:", 123, 158, 62));
  t.items.push_back(item(ids::kWidthBox, WC_EDIT, "",
                         ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 190, 156, 40, 12));
  t.items.push_back(item(-1, WC_STATIC, "x", SS_CENTER, 232, 158, 10, 8));
  t.items.push_back(item(ids::kHeightBox, WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 244,
                         156, 40, 12));
  addButtons(t, "Next ->", true);
  return t;
}

DialogTemplate progressDialog() {
  DialogTemplate t;
  t.title = "Korvane Wizard - Media Processing";
  t.style =
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 354;
  t.cy = 101;
  t.items.push_back(item(-1, WC_STATIC, "", SS_ETCHEDFRAME, 7, 5, 40, 91));
  for (int i = 0; i < 5; ++i) {
    t.items.push_back(
        item(-1, WC_STATIC, "#221", SS_BITMAP | SS_CENTERIMAGE, 10, 8 + i * 17, 34, 16));
  }
  t.items.push_back(
      label("File creation can take time depending on the duration, output format, video and audio",
            56, 8, 292));
  t.items.push_back(label("codec or mode and dimension you have selected.", 56, 17, 292));
  t.items.push_back(label("Please wait while the file is being created...", 56, 31, 292));
  t.items.push_back(item(ids::kProgressBar, PROGRESS_CLASS, "", WS_BORDER, 56, 42, 292, 12));
  t.items.push_back(label("Saved: x sec of x sec", 56, 58, 180, 8, ids::kSavedLabel));
  t.items.push_back(item(ids::kPercentLabel, WC_STATIC, "0% complete", SS_RIGHT, 248, 58, 100, 8));
  t.items.push_back(label("Destination File:", 56, 71, 58));
  t.items.push_back(item(ids::kDestinationLabel, WC_STATIC, "", SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                         116, 71, 232, 8));
  t.items.push_back(
      item(IDOK, WC_BUTTON, "Done", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 298, 82, 50, 14));
  return t;
}

}  // namespace

const ResourceModule& writerResources() {
  static const ResourceModule module = [] {
    ResourceModule m;
    m.name = "Strandmill";
    m.dialogs[ids::kImageStep] = imageStep();
    m.dialogs[ids::kAudioStep] = audioStep("Korvane Wizard - Extract Audio Fragment (Step 1 of 2)");
    m.dialogs[ids::kVideoStep] = videoStep();
    m.dialogs[ids::kJoinVideoStep] = joinVideoStep();
    m.dialogs[ids::kJoinAudioStep] =
        audioStep("Korvane Wizard - Join Audio Fragments (Step 1 of 2)");
    m.dialogs[ids::kMixStep] = mixStep();
    m.dialogs[ids::kVideoPicker] = videoPicker();
    m.dialogs[ids::kAudioPicker] = audioPicker();
    m.dialogs[ids::kProgress] = progressDialog();
    m.bitmaps[ids::kSidePicture] = sidePicture;
    m.bitmaps[ids::kProgressPicture] = paintProgressPicture;
    m.icons[ids::kProgramIcon] = paintProgramIcon;
    return m;
  }();
  return module;
}

}  // namespace kvn::writer
