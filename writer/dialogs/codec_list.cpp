#include "writer/dialogs/codec_list.h"

#include <vector>

#include "platform/win32ui/win32ui.h"

namespace kvn::writer::codec_list {

using namespace win32ui;

void setUp(HWND list, const std::string& header) {
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  std::vector<char> text(header.begin(), header.end());
  text.push_back('\0');
  LVCOLUMN column;
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = 333;
  column.pszText = text.data();
  SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  // The one column reaches the list's right edge, so its header and the selection band do.
  SendMessage(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
}

void setHeader(HWND list, const std::string& header) {
  std::vector<char> text(header.begin(), header.end());
  text.push_back('\0');
  LVCOLUMN column;
  column.mask = LVCF_TEXT;
  column.pszText = text.data();
  SendMessage(list, LVM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
}

void addRow(HWND list, int row, const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  LVITEM entry;
  entry.mask = LVIF_TEXT | LVIF_PARAM;
  entry.iItem = row;
  entry.pszText = buffer.data();
  entry.lParam = row;
  SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&entry));
}

void chooseRow(HWND list, int row) {
  LVITEM state;
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

int focusedRow(HWND list) {
  return static_cast<int>(
      SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

int selectedRow(HWND list) {
  return static_cast<int>(
      SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void reportMediaFailure(HWND owner, media::HResult code) {
  MessageBox(owner, media::errorText(code).c_str(), "Korvane", MB_OK | MB_ICONWARNING);
}

}  // namespace kvn::writer::codec_list
