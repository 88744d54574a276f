#pragma once
// Shell services: the message box and the folder browser.
//
// MessageBox shows a modal box with the text, the caption ("Error" when none is given), the
// buttons and icon of `type` (MB_OK, MB_YESNO, ... | MB_ICONWARNING, ...) and answers the button
// pressed (IDOK, IDYES, ...). Esc answers IDCANCEL when the box has a Cancel button, and IDOK
// for a box with only OK. While the box shows no other window of the process takes input; an
// owner of another process is recorded. Posted messages and sends keep being
// handled meanwhile. Called on another thread, the box shows on the GUI thread.
//
// SHBrowseForFolder shows the folder browser titled lpszTitle and answers the chosen folder as an
// item list (nullptr when cancelled); SHGetPathFromIDList gives its file-system path and ILFree
// frees it.
#include <string>

#include "platform/win32ui/types.h"

namespace kvn::win32ui {

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

struct ItemIdList;
using PIDLIST_ABSOLUTE = ItemIdList*;

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  PIDLIST_ABSOLUTE pidlRoot = nullptr;  // the folder to start in; nullptr: the home folder
  char* pszDisplayName = nullptr;       // receives the chosen folder's name (MAX_PATH bytes)
  const char* lpszTitle = nullptr;
  UINT ulFlags = 0;
};

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info);
// Copies the path into `path` (MAX_PATH bytes); FALSE, and an empty text, when the item has no
// file-system path or the path does not fit.
BOOL SHGetPathFromIDList(PIDLIST_ABSOLUTE item, char* path);
// The path as a string (empty when the item has none).
std::string PathOfIDList(PIDLIST_ABSOLUTE item);
void ILFree(PIDLIST_ABSOLUTE item);

}  // namespace kvn::win32ui
