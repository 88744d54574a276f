#include "platform/avifile/save_options_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/avifile/compress_options.h"
#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"

namespace kvn::avifile {
namespace {

using namespace win32ui;
using namespace save_options_ids;

constexpr int kDefaultKeyFrameEvery = 12;

DialogItem item(int id, const char* className, const char* caption, DWORD style, int x, int y,
                int cx, int cy) {
  return DialogItem{id, className, caption, style, 0, x, y, cx, cy};
}

// What the dialog works on while it shows.
struct DialogState {
  CompressOptions* options;
  std::vector<VideoCompressor> compressors;
};

int chosenRow(HWND dialog) {
  return int(SendDlgItemMessage(dialog, kCompressor, CB_GETCURSEL, 0, 0));
}

void showQuality(HWND dialog) {
  const LRESULT value = SendDlgItemMessage(dialog, kQuality, TBM_GETPOS, 0, 0);
  SetDlgItemText(dialog, kQualityValue, std::to_string(value).c_str());
}

// Full frames take no settings.
void enableSettings(HWND dialog) {
  const BOOL some = chosenRow(dialog) > 0;
  EnableWindow(GetDlgItem(dialog, kQuality), some);
  EnableWindow(GetDlgItem(dialog, kKeyFrames), some);
  EnableWindow(GetDlgItem(dialog, kKeyFrameEvery),
               some && IsDlgButtonChecked(dialog, kKeyFrames) == BST_CHECKED);
}

void initDialog(HWND dialog, DialogState* state) {
  SetWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  const CompressOptions& start = *state->options;
  SendDlgItemMessage(dialog, kCompressor, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>("Full Frames (Uncompressed)"));
  int row = 0;
  for (size_t i = 0; i < state->compressors.size(); ++i) {
    SendDlgItemMessage(dialog, kCompressor, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(state->compressors[i].name.c_str()));
    if (start.handler != 0 && state->compressors[i].handler == start.handler)
      row = int(i) + 1;
  }
  SendDlgItemMessage(dialog, kCompressor, CB_SETCURSEL, WPARAM(row), 0);
  SendDlgItemMessage(dialog, kQuality, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendDlgItemMessage(dialog, kQuality, TBM_SETTICFREQ, 10, 0);
  SendDlgItemMessage(dialog, kQuality, TBM_SETPOS, TRUE,
                     LPARAM(std::clamp(start.quality, 0, 10000) / 100));
  CheckDlgButton(dialog, kKeyFrames, start.keyFrameEvery > 0 ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(dialog, kKeyFrameEvery,
                UINT(start.keyFrameEvery > 0 ? start.keyFrameEvery : kDefaultKeyFrameEvery), FALSE);
  showQuality(dialog);
  enableSettings(dialog);
}

void accept(HWND dialog, DialogState* state) {
  const int row = chosenRow(dialog);
  const int quality = int(SendDlgItemMessage(dialog, kQuality, TBM_GETPOS, 0, 0)) * 100;
  if (row <= 0 || size_t(row) > state->compressors.size()) {
    CompressOptions none;  // no codec parameters
    none.quality = quality;
    *state->options = none;
  } else {
    BOOL number = FALSE;
    const UINT every = GetDlgItemInt(dialog, kKeyFrameEvery, &number, FALSE);
    const bool keyFrames = IsDlgButtonChecked(dialog, kKeyFrames) == BST_CHECKED;
    const int keyFrameEvery = keyFrames ? (number && every > 0 ? int(std::min<UINT>(every, 10000))
                                                               : kDefaultKeyFrameEvery)
                                        : 0;
    *state->options =
        optionsFor(state->compressors[size_t(row - 1)].handler, quality, keyFrameEvery);
  }
  EndDialog(dialog, IDOK);
}

INT_PTR saveOptionsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      initDialog(dialog, reinterpret_cast<DialogState*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      showQuality(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          accept(dialog, state);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case kCompressor:
          if (HIWORD(wParam) == CBN_SELCHANGE)
            enableSettings(dialog);
          return TRUE;
        case kKeyFrames:
          enableSettings(dialog);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

DialogTemplate saveOptionsTemplate() {
  DialogTemplate t;
  t.title = kSaveOptionsTitle;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 246;
  t.cy = 100;
  t.items = {
      item(-1, WC_STATIC, "&Compressor:", SS_LEFT, 7, 9, 70, 8),
      item(kCompressor, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 80,
           7, 159, 120),
      item(-1, WC_STATIC, "Compression &Quality:", SS_LEFT, 7, 31, 72, 8),
      item(kQuality, TRACKBAR_CLASS, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP, 78, 26,
           140, 18),
      item(kQualityValue, WC_STATIC, "", SS_RIGHT, 220, 31, 19, 8),
      item(kKeyFrames, WC_BUTTON, "&Key Frame Every", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7,
           53, 72, 10),
      item(kKeyFrameEvery, WC_EDIT, "", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 80, 51,
           30, 13),
      item(-1, WC_STATIC, "frames", SS_LEFT, 114, 53, 40, 8),
      item(IDOK, WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 135, 79, 50, 14),
      item(IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 189, 79, 50, 14),
  };
  return t;
}

bool saveOptions(HWND owner, CompressOptions* options) {
  if (!options)
    return false;
  DialogState state{options, videoCompressors()};
  const INT_PTR result = DialogBoxIndirectParam(nullptr, saveOptionsTemplate(), owner,
                                                saveOptionsProc, reinterpret_cast<LPARAM>(&state));
  return result == IDOK;
}

}  // namespace kvn::avifile
