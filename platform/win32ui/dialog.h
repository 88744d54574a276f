#pragma once
// Resource dialogs: dialogs made from a template, driven by a dialog procedure.
//
// A dialog window is created hidden, its controls made from the template in template order (that
// is also the tab order), sizes converted from dialog units by the dialog font's average
// character size (x: width / 4, y: height / 8). The procedure then gets WM_INITDIALOG (wParam:
// the first control that can take the focus, lParam: the creation parameter); answering TRUE puts
// the focus there. The dialog procedure answers TRUE for a message it handled and FALSE for the
// default handling; for WM_NOTIFY and other messages with a result it puts the result into
// DWLP_MSGRESULT.
//
// Default handling: Esc, and the close box (WM_CLOSE), send WM_COMMAND IDCANCEL; Enter clicks the
// focused push button, else sends WM_COMMAND with the default button's id (the BS_DEFPUSHBUTTON
// control, else IDOK) unless that button is disabled. Clicking an auto radio button checks it and
// unchecks the others of its group (a group runs from a control with WS_GROUP to the next one);
// arrow keys move through the group.
//
// DialogBoxParam shows the dialog modally and runs its own loop (posted messages, timers and
// sends keep arriving) until EndDialog; meanwhile no other window of the process takes input
// (the dialog is application modal), the owner included. An owner in another process (found by
// FindWindow) is recorded as the dialog's owner (GetWindow GW_OWNER), and the dialog stays on top
// of other windows as an owned window stays above its owner (the desktop lets no window be the
// child of another program's window; that owner may itself be top-most). Called on another thread,
// the dialog runs on the GUI thread and the caller waits for its result. -1 when the dialog cannot
// be made (unknown template, owner that is no window). A dialog ended inside WM_INITDIALOG is never
// shown.
#include "platform/win32ui/resources.h"
#include "platform/win32ui/types.h"

namespace kvn::win32ui {

INT_PTR DialogBoxParam(HINSTANCE instance, ResourceName templateName, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam);
// Modeless: the dialog shows when its template has WS_VISIBLE (or on ShowWindow) and lives until
// DestroyWindow; EndDialog only hides it.
HWND CreateDialogParam(HINSTANCE instance, ResourceName templateName, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam);
// Ends a modal dialog with this result (its loop returns it); FALSE when it is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The answers a dialog gives to what its procedure left unhandled (see above).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a number (blanks around it allowed); *translated (when given) says
// whether the text was a number in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
// Checks `checkId` and unchecks every other button with an id from first to last.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Converts a rectangle from the dialog's units to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// The average character width and height of a dialog font, in pixels.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};
DialogBaseUnits DialogBaseUnitsOf(const char* fontFace, int pointSize);

}  // namespace kvn::win32ui
