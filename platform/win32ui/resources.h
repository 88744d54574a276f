#pragma once
// Resources of a program, compiled in as data: dialog templates, icons, bitmaps and menus, each
// under its number. A program fills one ResourceModule (usually a function-local static) and
// passes its address wherever an instance handle is asked for (HINSTANCE).
//
// Dialog templates give sizes and positions in dialog units; the dialog converts them from its
// font's average character size (see dialog.h). Pictures are our own images, made by the program
// (painted or decoded from bytes it carries); nothing here reads files at run time.
//
// LoadIcon, LoadBitmap, LoadCursor, LoadMenu hand out shared handles that live as long as the
// process (like the system's shared resource handles: there is nothing to free). With no
// instance, LoadIcon and LoadCursor give the system's standard icons and cursors (IDI_*, IDC_*).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QImage>

#include "platform/win32ui/types.h"

namespace kvn::win32ui {

// One control of a dialog template.
struct DialogItem {
  int id = -1;            // control id (-1: a control the program never addresses)
  std::string className;  // "Button", "Edit", "Static", "ComboBox", "msctls_progress32", ...
  std::string caption;    // text; for SS_BITMAP / SS_ICON statics "#<resource number>"
  DWORD style = 0;        // WS_CHILD | WS_VISIBLE are implied
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

// A dialog template: title, size in dialog units, font and controls in tab order.
struct DialogTemplate {
  std::string title;
  DWORD style = 0;  // WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, DS_MODALFRAME, DS_CENTER, ...
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string fontFace = "MS Sans Serif";
  int fontPointSize = 8;
  std::vector<DialogItem> items;
};

// One entry of a menu: a command, a separator, or a popup with its own entries.
struct MenuItem {
  std::string text;  // "&File"; empty with separator
  int id = 0;
  bool grayed = false;
  bool separator = false;
  std::vector<MenuItem> popup;
};

struct MenuTemplate {
  std::vector<MenuItem> items;
};

// A program's resources by number. Pictures are made on first use.
struct ResourceModule {
  std::string name;  // for messages only
  std::map<int, DialogTemplate> dialogs;
  std::map<int, std::function<QImage()>> icons;
  std::map<int, std::function<QImage()>> bitmaps;
  std::map<int, MenuTemplate> menus;
};

// The template of a dialog resource; nullptr when the module has none by that number.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, ResourceName name);

HICON LoadIcon(HINSTANCE instance, ResourceName name);
HBITMAP LoadBitmap(HINSTANCE instance, ResourceName name);
HCURSOR LoadCursor(HINSTANCE instance, ResourceName name);
HMENU LoadMenu(HINSTANCE instance, ResourceName name);
// Makes an icon or bitmap handle from a picture of the program's own (shared, never freed).
HICON CreateIconFromImage(const QImage& image);
HBITMAP CreateBitmapFromImage(const QImage& image);
// Shared handles need no freeing; these only check the handle and answer TRUE.
BOOL DestroyIcon(HICON icon);
BOOL DeleteObject(HBITMAP bitmap);

// The picture behind a handle; a null image for an unknown handle.
QImage ImageOfIcon(HICON icon);
QImage ImageOfBitmap(HBITMAP bitmap);
// The menu behind a handle; nullptr for an unknown handle.
const MenuTemplate* MenuOfHandle(HMENU menu);
// The Qt cursor shape of a cursor handle (Qt::ArrowCursor for unknown handles).
int CursorShapeOf(HCURSOR cursor);

}  // namespace kvn::win32ui
