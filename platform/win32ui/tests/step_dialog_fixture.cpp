#include "platform/win32ui/tests/step_dialog_fixture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/shell.h"
#include "platform/win32ui/window.h"

namespace kvn::win32ui::test {
namespace {

QImage sidePicture() {
  QImage image(155, 260, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 260);
  sky.setColorAt(0, QColor(24, 64, 128));
  sky.setColorAt(1, QColor(8, 24, 56));
  painter.fillRect(image.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing);
  // A strip of film across the picture.
  painter.translate(78, 130);
  painter.rotate(-24);
  painter.fillRect(QRect(-120, -34, 240, 68), QColor(20, 20, 20));
  for (int x = -116; x < 120; x += 14) {
    painter.fillRect(QRect(x, -30, 8, 7), QColor(230, 230, 230));
    painter.fillRect(QRect(x, 23, 8, 7), QColor(230, 230, 230));
  }
  for (int frame = -2; frame <= 1; ++frame) {
    QRect cell(frame * 56 + 4, -19, 48, 38);
    QLinearGradient light(cell.topLeft(), cell.bottomRight());
    light.setColorAt(0, QColor(250, 190, 70));
    light.setColorAt(1, QColor(200, 80, 40));
    painter.fillRect(cell, light);
  }
  return image;
}

QImage programIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(36, 96, 176));
  painter.setPen(QPen(QColor(16, 40, 90), 1.5));
  painter.drawRoundedRect(QRectF(2, 4, 28, 24), 4, 4);
  QPainterPath play;
  play.moveTo(12, 10);
  play.lineTo(23, 16);
  play.lineTo(12, 22);
  play.closeSubpath();
  painter.fillPath(play, Qt::white);
  return image;
}

DialogItem item(int id, const char* className, const char* caption, DWORD style, int x, int y,
                int cx, int cy) {
  return DialogItem{id, className, caption, style, 0, x, y, cx, cy};
}

DialogTemplate stepTemplate() {
  DialogTemplate t;
  t.title = "Korvane Wizard - Extract Image";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 354;
  t.cy = 202;
  t.items = {
      item(-1, WC_STATIC, "", SS_ETCHEDFRAME, 7, 4, 103, 173),
      item(-1, WC_STATIC, "#208", SS_BITMAP | SS_CENTERIMAGE, 8, 5, 101, 171),
      item(-1, WC_STATIC, "File Name", SS_LEFT, 117, 8, 100, 8),
      item(kNameBox, WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 117, 18, 232, 13),
      item(-1, WC_STATIC, "Path", SS_LEFT, 117, 36, 100, 8),
      item(kFolderBox, WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED, 117, 46, 176, 13),
      item(kBrowse, WC_BUTTON, "Browse", BS_PUSHBUTTON | WS_TABSTOP, 299, 45, 50, 14),
      item(-1, WC_BUTTON, "Output Format", BS_GROUPBOX, 117, 64, 232, 38),
      item(kBmp, WC_BUTTON, "BMP (Microsoft Windows Bitmap)",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 125, 76, 216, 10),
      item(kJpeg, WC_BUTTON, "JPEG (Joint Photographic Experts Group)", BS_AUTORADIOBUTTON, 125, 88,
           216, 10),
      item(-1, WC_BUTTON, "Extract Mode", BS_GROUPBOX | WS_GROUP, 117, 106, 232, 38),
      item(kFast, WC_BUTTON, "Fast mode - without video recompression, direct stream copy",
           BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 125, 118, 216, 10),
      item(kSlow, WC_BUTTON, "Slow mode - using video codec", BS_AUTORADIOBUTTON, 125, 130, 216,
           10),
      item(-1, WC_STATIC, "Compression quality:", SS_LEFT | WS_GROUP, 117, 154, 72, 8),
      item(kQuality, TRACKBAR_CLASS, "", TBS_AUTOTICKS | WS_TABSTOP, 190, 150, 120, 18),
      item(kQualityBox, WC_EDIT, "", ES_READONLY | ES_RIGHT | WS_BORDER, 313, 152, 24, 12),
      item(-1, WC_STATIC, "%", SS_LEFT, 340, 154, 9, 8),
      item(-1, WC_STATIC, "", SS_ETCHEDHORZ, 7, 180, 342, 1),
      item(IDOK, WC_BUTTON, "Extract", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 241, 184, 50, 14),
      item(IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 299, 184, 50, 14),
  };
  return t;
}

DialogTemplate pickerTemplate() {
  DialogTemplate t;
  t.title = "Korvane Wizard - Extract Audio Fragment (Step 2 of 2)";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = 354;
  t.cy = 202;
  t.items = {
      item(-1, WC_STATIC, "", SS_ETCHEDFRAME, 7, 4, 103, 173),
      item(-1, WC_STATIC, "#208", SS_BITMAP | SS_CENTERIMAGE, 8, 5, 101, 171),
      item(kCodecList, WC_LISTVIEW, "",
           LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER |
               WS_TABSTOP,
           117, 6, 232, 104),
      item(-1, WC_BUTTON, "Audio Parameters", BS_GROUPBOX, 117, 116, 232, 56),
      item(-1, WC_STATIC, "Choose audio parameters (Channels, Frequency, Bitrate):", SS_LEFT, 125,
           130, 216, 8),
      item(kFormatList, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 125, 144, 216,
           80),
      item(-1, WC_STATIC, "", SS_ETCHEDHORZ, 7, 180, 342, 1),
      item(kBack, WC_BUTTON, "<- Back", BS_PUSHBUTTON | WS_TABSTOP, 190, 184, 50, 14),
      item(IDOK, WC_BUTTON, "Extract", BS_DEFPUSHBUTTON | WS_TABSTOP, 241, 184, 50, 14),
      item(IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 299, 184, 50, 14),
  };
  return t;
}

std::string itemText(HWND dialog, int id) {
  char buffer[256];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

void accept(HWND dialog, StepRecord* record) {
  record->name = itemText(dialog, kNameBox);
  if (record->name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
    MessageBox(dialog, "FileName cannot contain special characters!", "Korvane Wizard", MB_OK);
    return;
  }
  record->folder = itemText(dialog, kFolderBox);
  record->quality = static_cast<int>(GetDlgItemInt(dialog, kQualityBox, nullptr, FALSE));
  record->jpeg = IsDlgButtonChecked(dialog, kJpeg) == BST_CHECKED;
  record->fast = IsDlgButtonChecked(dialog, kFast) == BST_CHECKED;
  EndDialog(dialog, IDOK);
}

}  // namespace

const ResourceModule& stepResources() {
  static const ResourceModule module = [] {
    ResourceModule m;
    m.name = "step dialog test";
    m.dialogs[kStepDialog] = stepTemplate();
    m.dialogs[kPickerDialog] = pickerTemplate();
    m.bitmaps[kSidePicture] = sidePicture;
    m.icons[kProgramIcon] = programIcon;
    return m;
  }();
  return module;
}

std::vector<std::pair<int, int>> StepRecord::commands() const {
  std::vector<std::pair<int, int>> found;
  for (const Seen& s : seen) {
    if (s.msg == WM_COMMAND) {
      found.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
    }
  }
  return found;
}

std::vector<std::pair<int, int>> StepRecord::scrolls() const {
  std::vector<std::pair<int, int>> found;
  for (const Seen& s : seen) {
    if (s.msg == WM_HSCROLL) {
      found.emplace_back(LOWORD(s.wParam), HIWORD(s.wParam));
    }
  }
  return found;
}

INT_PTR stepDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<StepRecord*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
  if (msg == WM_INITDIALOG) {
    record = reinterpret_cast<StepRecord*>(lParam);
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
  }
  if (record == nullptr) {
    return FALSE;
  }
  record->seen.push_back({msg, wParam, lParam});
  switch (msg) {
    case WM_INITDIALOG:
      SetClassLongPtr(
          dialog, GCLP_HICON,
          reinterpret_cast<LONG_PTR>(LoadIcon(&stepResources(), MAKEINTRESOURCE(kProgramIcon))));
      CheckDlgButton(dialog, kBmp, BST_CHECKED);
      CheckRadioButton(dialog, kFast, kSlow, kSlow);
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      SetDlgItemText(dialog, kFolderBox, "/home/user/Videos");
      SendDlgItemMessage(dialog, kQuality, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
      SendDlgItemMessage(dialog, kQuality, TBM_SETPOS, TRUE, 95);
      SetDlgItemInt(dialog, kQualityBox, 95, FALSE);
      SetTimer(dialog, kTickTimer, 100, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wParam == kTickTimer) {
        ++record->ticks;
        if (record->acceptPending) {
          record->acceptPending = false;
          accept(dialog, record);
        }
      }
      return TRUE;
    case WM_HSCROLL: {
      WORD code = LOWORD(wParam);
      if (code == TB_THUMBTRACK || code == TB_ENDTRACK || code == TB_THUMBPOSITION) {
        int position = static_cast<int>(SendDlgItemMessage(dialog, kQuality, TBM_GETPOS, 0, 0));
        SetDlgItemInt(dialog, kQualityBox, position == 0 ? 1 : position, FALSE);
      }
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kNameBox:
          if (HIWORD(wParam) == EN_CHANGE) {
            std::string name = itemText(dialog, kNameBox);
            EnableWindow(GetDlgItem(dialog, IDOK),
                         name.find_first_not_of(' ') != std::string::npos);
          }
          return TRUE;
        case kBrowse: {
          BROWSEINFO info;
          info.hwndOwner = dialog;
          info.lpszTitle = "Korvane Wizard - Select Folder";
          if (PIDLIST_ABSOLUTE folder = SHBrowseForFolder(&info); folder != nullptr) {
            char path[MAX_PATH];
            if (SHGetPathFromIDList(folder, path)) {
              SetDlgItemText(dialog, kFolderBox, path);
            }
            ILFree(folder);
          }
          return TRUE;
        }
        case IDOK:
          if (record->acceptWaits && record->ticks == 0) {
            record->acceptPending = true;
          } else {
            accept(dialog, record);
          }
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      KillTimer(dialog, kTickTimer);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR pickerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<PickerRecord*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
  if (msg == WM_INITDIALOG) {
    record = reinterpret_cast<PickerRecord*>(lParam);
    SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
  }
  if (record == nullptr) {
    return FALSE;
  }
  record->seen.push_back({msg, wParam, lParam});
  switch (msg) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(dialog, kCodecList);
      SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
      char header[] = "Audio Codecs (5 found)";
      LVCOLUMN column;
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 333;
      column.pszText = header;
      SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
      const char* codecs[] = {"UNCOMPRESSED", "PCM", "IMA ADPCM", "Microsoft ADPCM",
                              "MPEG Layer-3"};
      for (int row = 0; row < 5; ++row) {
        LVITEM entry;
        entry.mask = LVIF_TEXT | LVIF_PARAM;
        entry.iItem = row;
        entry.pszText = const_cast<char*>(codecs[row]);
        entry.lParam = 100 + row;
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&entry));
      }
      LVITEM state;
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
      SendMessage(list, LVM_ENSUREVISIBLE, 0, FALSE);
      for (const char* format : {"Stereo - 44 kHz - 1411 kbps", "Stereo - 22 kHz - 705 kbps",
                                 "Mono - 8 kHz - 64 kbps"}) {
        SendDlgItemMessage(dialog, kFormatList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
      }
      SendDlgItemMessage(dialog, kFormatList, CB_SETCURSEL, 0, 0);
      record->seen.clear();  // what follows comes from the user
      record->notices.clear();
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom != kCodecList) {
        return FALSE;
      }
      record->notices.push_back(header->code);
      if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        record->clickedRows.push_back(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
      } else if (header->code == LVN_KEYDOWN) {
        record->keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kFormatList && HIWORD(wParam) == CBN_SELCHANGE) {
        ++record->formatChanges;
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        record->chosenRow = static_cast<int>(SendDlgItemMessage(
            dialog, kCodecList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        record->format =
            static_cast<int>(SendDlgItemMessage(dialog, kFormatList, CB_GETCURSEL, 0, 0));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kBack) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace kvn::win32ui::test
