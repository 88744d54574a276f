#include "uninstaller/ui/resources.h"

#include "platform/win32ui/message_numbers.h"
#include "uninstaller/ui/pictures.h"
#include "uninstaller/ui/window_progress_target.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;

constexpr ui::DWORD kDialogStyle =
    ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;

ui::DialogTemplate DialogOf(const char* title, int width, int height) {
  ui::DialogTemplate dialog;
  dialog.title = title;
  dialog.style = kDialogStyle;
  dialog.cx = width;
  dialog.cy = height;
  dialog.fontFace = "SimSun";
  dialog.fontPointSize = 9;
  return dialog;
}

ui::DialogTemplate ProgressTemplate() {
  ui::DialogTemplate dialog = DialogOf("Remove Programs From Your Computer", 320, 220);
  const ui::DWORD button = ui::WS_TABSTOP;
  const ui::DWORD label = ui::SS_LEFT;
  const std::string tick = "#" + std::to_string(kTickPicture);
  dialog.items = {
      {kDetailsButton, ui::WC_BUTTON, "Details...", button | ui::BS_PUSHBUTTON, 0, 189, 201, 56,
       14},
      {kProgressOk, ui::WC_BUTTON, "OK", button | ui::BS_DEFPUSHBUTTON, 0, 254, 201, 56, 14},
      {kMainText, ui::WC_STATIC,
       "Uninstaller will remove the software %1 from your computer. Please wait while each of "
       "the following components is removed...",
       label, 0, 120, 10, 190, 32},
      {1010, ui::WC_STATIC, "Shared program files...", label, 0, 150, 48, 136, 8},
      {1011, ui::WC_STATIC, "Standard program files...", label, 0, 150, 63, 136, 8},
      {1012, ui::WC_STATIC, "Folder items...", label, 0, 150, 78, 136, 8},
      {1013, ui::WC_STATIC, "Program folders...", label, 0, 150, 92, 136, 8},
      {1014, ui::WC_STATIC, "Program directories...", label, 0, 150, 106, 136, 8},
      {kRegistryPassLabel, ui::WC_STATIC, "Program registry entries...", label, 0, 150, 121, 136,
       8},
      {kProgressBar, ui::PROGRESS_CLASS, "", ui::WS_BORDER, 0, 132, 142, 172, 12},
      {kStatusText, ui::WC_STATIC, "", label, 0, 132, 161, 173, 32},
      {-1, ui::WC_STATIC, "#" + std::to_string(kSidePicture), ui::SS_BITMAP, 0, 10, 10, 67, 123},
      {1020, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 49, 7, 6},
      {1021, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 64, 7, 6},
      {1022, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 79, 7, 6},
      {1023, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 94, 7, 6},
      {1024, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 107, 7, 6},
      {1025, ui::WC_STATIC, tick, ui::SS_BITMAP, 0, 133, 122, 7, 6},
      {-1, ui::WC_STATIC, "", ui::SS_ETCHEDHORZ, 0, 10, 193, 300, 1},
  };
  return dialog;
}

ui::DialogTemplate ConfirmTemplate() {
  ui::DialogTemplate dialog = DialogOf("Confirm File Deletion", 321, 71);
  dialog.items = {
      {kYesButton, ui::WC_BUTTON, "&Yes", ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0, 96, 50, 56, 14},
      {kNoButton, ui::WC_BUTTON, "&No", ui::WS_TABSTOP | ui::BS_PUSHBUTTON, 0, 169, 50, 56, 14},
      {kMainText, ui::WC_STATIC, "", ui::SS_LEFT, 0, 52, 8, 259, 35},
      {kQuestionIcon, ui::WC_STATIC, "", ui::SS_ICON, 0, 14, 9, 20, 20},
  };
  return dialog;
}

ui::DialogTemplate DetailsTemplate() {
  ui::DialogTemplate dialog = DialogOf("Dialog", 231, 167);
  dialog.items = {
      {ui::IDOK, ui::WC_BUTTON, "OK", ui::WS_TABSTOP | ui::BS_DEFPUSHBUTTON, 0, 90, 146, 50, 14},
      {kDetailsList, ui::WC_EDIT, "",
       ui::ES_MULTILINE | ui::ES_READONLY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_HSCROLL |
           ui::ES_AUTOHSCROLL | ui::ES_AUTOVSCROLL | ui::WS_TABSTOP,
       0, 7, 7, 217, 129},
  };
  return dialog;
}

ui::MenuTemplate MainMenu() {
  ui::MenuTemplate menu;
  menu.items = {
      {"&File", 0, false, false, {{"E&xit", IDM_EXIT, false, false, {}}}},
      {"&Edit",
       0,
       false,
       false,
       {{"&Undo", IDM_UNDO, true, false, {}},
        {"&Redo", IDM_REDO, true, false, {}},
        {"", 0, false, true, {}},
        {"Cu&t", IDM_CUT, true, false, {}},
        {"&Copy", IDM_COPY, true, false, {}},
        {"&Paste", IDM_PASTE, true, false, {}},
        {"&Delete", IDM_DELETE, true, false, {}}}},
  };
  return menu;
}

}  // namespace

ui::HINSTANCE UninstallerInstance() {
  static const ui::ResourceModule module = [] {
    ui::ResourceModule m;
    m.name = "uninstaller";
    m.dialogs[kProgressDialog] = ProgressTemplate();
    m.dialogs[kConfirmDialog] = ConfirmTemplate();
    m.dialogs[kSharedFileDialog] = SharedFileDialogTemplate();
    m.dialogs[kDetailsDialog] = DetailsTemplate();
    m.menus[kMainMenu] = MainMenu();
    m.icons[kProgramIcon] = ProgramIconPicture;
    m.bitmaps[kSidePicture] = SidePicture;
    m.bitmaps[kTickPicture] = TickPicture;
    return m;
  }();
  return &module;
}

}  // namespace kvn::uninstaller
