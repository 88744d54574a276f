// Dialogs from templates: creation, the dialog procedure's default handling, the modal loop and
// the dialog helpers.
#include "platform/win32ui/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstring>

#include "platform/desktop/window_type.h"
#include "platform/win32ui/dialog_widget.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/window.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {
namespace detail {
namespace {

// The families after the requested face are fallbacks, tried in order. A size of zero or less
// becomes 8 points.
QFont dialogFont(const std::string& face, int pointSize) {
  QFont font;
  font.setFamilies({QString::fromStdString(face), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(pointSize > 0 ? pointSize : 8);
  return font;
}

// Scales and rounds to the nearest whole number, halves away from zero: 7 * 6 / 4 is 10.5 and
// gives 11, and -7 gives -11. The product is 64 bits wide so that it cannot overflow; the
// denominator must be positive.
int mulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

DialogBaseUnits baseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  static const QString alphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Dividing the width of 52 letters by 26 gives twice the average, and adding 1 before halving
  // rounds it up: 338 pixels give 13, then 14 / 2 = 7. Both units are kept at 1 or more so that
  // sizes never scale to nothing.
  int width = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
  return DialogBaseUnits{std::max(width, 1), std::max(metrics.height(), 1)};
}

Qt::WindowFlags dialogFlags(DWORD style) {
  // CustomizeWindowHint turns off Qt's default title bar hints, so each part of the frame has to
  // be asked for below.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a plain
  // border must not bring a title.
  if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_SYSMENU)) {
    flags |= Qt::WindowTitleHint;
  }
  if (style & WS_SYSMENU) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (style & WS_MINIMIZEBOX) {
    flags |= Qt::WindowMinimizeButtonHint;
  }
  return flags;
}

bool controlTakesFocus(WindowRecord* control) {
  if (control == nullptr || !control->widget) {
    return false;
  }
  // Focus and state are asked of the control's own widget when there is one, else of the record's
  // widget.
  QWidget* widget = control->control ? control->control->widget() : control->widget.data();
  // Tests isHidden rather than isVisible: before the dialog is shown no child is visible yet, but
  // only those hidden on purpose are hidden.
  return (control->style & WS_TABSTOP) && widget->isEnabled() && !widget->isHidden() &&
         widget->focusPolicy() != Qt::NoFocus;
}

// Children are tried in their stored order; null means that no control can take the focus.
HWND firstTabStop(WindowRecord* dialog) {
  for (HWND child : dialog->children) {
    if (controlTakesFocus(recordOf(child))) {
      return child;
    }
  }
  return nullptr;
}

// The default button's id: a BS_DEFPUSHBUTTON control, else IDOK.
int defaultId(WindowRecord* dialog) {
  for (HWND child : dialog->children) {
    WindowRecord* c = recordOf(child);
    if (c != nullptr && c->className == "Button" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return c->id;
    }
  }
  return IDOK;
}

// Builds the record, the widget and then the controls, and runs WM_INITDIALOG last, when the
// procedure can reach all of them. Null means no GUI, a bad owner, or a dialog destroyed by its
// own procedure during WM_INITDIALOG. A modal dialog is left hidden for runModal to show.
HWND createDialog(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner,
                  DLGPROC dialogProc, LPARAM initParam, bool modal) {
  if (!HasGui()) {
    return nullptr;
  }
  WindowRecord* ownerRecord = recordOf(owner);
  if (owner != nullptr && ownerRecord == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A record for another process's window can outlive that window, so its existence is checked
  // again.
  if (ownerRecord != nullptr && ownerRecord->foreign && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto made = std::make_unique<WindowRecord>();
  made->className = WC_DIALOG;
  made->isDialog = true;
  made->modal = modal;
  made->dlgProc = dialogProc;
  made->style = dialogTemplate.style;
  made->exStyle = dialogTemplate.exStyle;
  made->instance = instance;
  made->text = dialogTemplate.title;
  made->owner = owner;
  // Ownership moves to the record table here; from now on the dialog is reached by the pointer or
  // its handle. The widget and the controls below need that handle.
  WindowRecord* record = addRecord(std::move(made));
  HWND dialog = record->handle;

  // Only an owner in this process has a widget that can be the Qt parent. For a foreign owner this
  // is null, and the dialog is centred on the screen instead.
  QWidget* parentWidget = ownerRecord != nullptr && !ownerRecord->foreign && ownerRecord->widget
                              ? ownerRecord->widget->window()
                              : nullptr;
  auto* widget = new DialogWidget(dialog, parentWidget);
  record->widget = widget;
  Qt::WindowFlags flags = dialogFlags(dialogTemplate.style);
  if (ownerRecord != nullptr && ownerRecord->foreign) {
    // An owned window stays above its owner; the owner of another process may be a top-most
    // window (the player's wizard window is), so the dialog stays on top.
    flags |= Qt::WindowStaysOnTopHint;
  }
  // The flags must be set before winId makes the native window, since changing them later can make
  // Qt create it anew and lose the declared type.
  widget->setWindowFlags(flags);
  // An owned dialog's type follows its buttons (see platform/desktop/window_type.h); it is
  // declared on the native window, which is made here, before the dialog is shown.
  widget->winId();
  desktop::declareWindowType(*widget->windowHandle(), owner != nullptr);
  widget->setWindowTitle(QString::fromStdString(dialogTemplate.title));
  QFont font = dialogFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize);
  widget->setFont(font);
  DialogBaseUnits units = baseUnitsOf(font);
  // Kept for MapDialogRect, which must convert with the same units the controls were laid out
  // with.
  record->dialogUnitX = units.x;
  record->dialogUnitY = units.y;
  // With units of 7 by 16 pixels, a template of 200 by 100 becomes 350 by 200 pixels.
  widget->setFixedSize(mulDiv(dialogTemplate.cx, units.x, 4),
                       mulDiv(dialogTemplate.cy, units.y, 8));
  if (modal) {
    widget->setWindowModality(Qt::ApplicationModal);
  }

  for (const DialogItem& item : dialogTemplate.items) {
    // Items are made as visible children even when the template leaves these styles out.
    DWORD style = item.style | WS_CHILD | WS_VISIBLE;
    HWND control =
        CreateWindowEx(item.exStyle, item.className.c_str(), item.caption.c_str(), style,
                       mulDiv(item.x, units.x, 4), mulDiv(item.y, units.y, 8),
                       mulDiv(item.cx, units.x, 4), mulDiv(item.cy, units.y, 8), dialog,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
    // A control that cannot be made is reported and left out; the dialog is still created, so
    // GetDlgItem can answer null for its id.
    if (control == nullptr) {
      std::fprintf(stderr, "dialog \"%s\": control %d of class %s cannot be made\n",
                   dialogTemplate.title.c_str(), item.id, item.className.c_str());
    }
  }
  // Frames and lines lie beneath the controls they surround.
  for (HWND child : record->children) {
    WindowRecord* c = recordOf(child);
    if (c == nullptr || !c->widget) {
      continue;
    }
    // The Static test is a range and relies on the etched styles having consecutive values.
    bool frame = (c->className == "Button" && (c->style & BS_TYPEMASK) == BS_GROUPBOX) ||
                 (c->className == "Static" && (c->style & SS_TYPEMASK) >= SS_ETCHEDHORZ &&
                  (c->style & SS_TYPEMASK) <= SS_ETCHEDFRAME);
    if (frame) {
      c->widget->lower();
    }
  }

  QWidget* anchor = parentWidget;
  QRect area = anchor != nullptr ? anchor->frameGeometry()
               : QGuiApplication::primaryScreen() != nullptr
                   ? QGuiApplication::primaryScreen()->availableGeometry()
                   : QRect(0, 0, 1024, 768);
  widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));

  HWND focus = firstTabStop(record);
  // The procedure's answer comes back unchanged through dialogProcedure and decides below whether
  // the focus is set here.
  LRESULT setFocus =
      callProcedure(record, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), initParam);
  // The procedure may have destroyed the dialog, which leaves the old pointer dangling, so the
  // record is looked up again by handle.
  record = recordOf(dialog);
  if (record == nullptr) {
    return nullptr;
  }
  if (setFocus) {
    // Searched again because the procedure may have enabled, disabled or hidden controls since the
    // first search.
    HWND first = firstTabStop(record);
    if (WindowRecord* f = recordOf(first); f != nullptr && f->widget) {
      f->widget->setFocus(Qt::TabFocusReason);
    }
  }
  if (!modal && (dialogTemplate.style & WS_VISIBLE) && !record->dialogEnded) {
    ShowWindow(dialog, SW_SHOW);
  }
  // A record that already has a registration is not published a second time.
  if (!modal && record->registration == nullptr) {
    publishTopLevel(record);
  }
  return dialog;
}

// Takes and dispatches messages until EndDialog marks the record, the dialog is destroyed or a
// quit arrives. It also destroys the dialog, so the handle is dead once this returns.
INT_PTR runModal(HWND dialog) {
  WindowRecord* record = recordOf(dialog);
  // The dialog is application modal: the owner and every other window take no input while it
  // shows (disabling the owner itself would disable the dialog, its child window, with it).
  if (!record->dialogEnded) {
    publishTopLevel(record);
    ShowWindow(dialog, SW_SHOW);
    modalStarted(dialog);
  }
  for (;;) {
    // Any dispatched message may end or destroy the dialog, so the record is fetched anew on each
    // pass and no pointer is kept across DispatchMessage.
    record = recordOf(dialog);
    if (record == nullptr || record->dialogEnded) {
      break;
    }
    MSG msg;
    TakeResult taken = takeOne(&msg);
    if (taken == TakeResult::message) {
      DispatchMessage(&msg);
    } else if (taken == TakeResult::quit) {
      // The quit was taken from the queue by this inner loop, so its exit code is handed to
      // keepQuit rather than dropped.
      keepQuit(static_cast<int>(msg.wParam));
      break;
    } else if (taken == TakeResult::empty) {
      waitForEvents();
    }
  }
  record = recordOf(dialog);
  // Read before DestroyWindow, which ends the record's life. A loop left by a quit, or by a dialog
  // destroyed without a result, answers 0.
  INT_PTR result = record != nullptr && record->dialogEnded ? record->dialogResult : 0;
  if (record != nullptr) {
    DestroyWindow(dialog);
  }
  return result;
}

}  // namespace

DialogWidget::DialogWidget(HWND dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setSizeGripEnabled(false);
}

// A disabled Cancel button blocks Esc and the close box. A dialog with no such button still gets
// IDCANCEL, with a null control handle.
void pressCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel != nullptr && !IsWindowEnabled(cancel)) {
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
              reinterpret_cast<LPARAM>(cancel));
}

void pressDefaultButton(HWND dialog) {
  WindowRecord* record = recordOf(dialog);
  if (record == nullptr) {
    return;
  }
  // The focus widget is application-wide, so its window is compared with this dialog. A focused
  // push button wins over the default button.
  if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      focused != nullptr && focused->window() == record->widget) {
    focused->click();
    return;
  }
  // Asked by message so that the dialog procedure can answer for itself; DefDlgProc supplies the
  // usual answer.
  LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(static_cast<uintptr_t>(defId)) == DC_HASDEFID ? LOWORD(defId) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  // With no control of that id, as in a dialog without an OK button, the command goes to the
  // dialog directly.
  if (button == nullptr) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return;
  }
  if (!IsWindowEnabled(button)) {
    return;
  }
  SendMessage(button, BM_CLICK, 0, 0);
}

// Esc and Enter are not passed on, because QDialog would act on them itself, closing the dialog or
// clicking its own default button without the dialog procedure. With Ctrl or Alt held, keys go to
// Qt as usual.
void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape:
      pressCancel(dialog_);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      pressDefaultButton(dialog_);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // Qt must not close the widget by itself: the procedure decides through WM_CLOSE, and may leave
  // the dialog open.
  event->ignore();
  if (isLive(dialog_)) {
    SendMessage(dialog_, WM_CLOSE, 0, 0);
  }
}

// Runs the dialog procedure, then DefDlgProc if it answered FALSE. The message result is a single
// field in the record, and a procedure may send its own dialog further messages, so the outer
// value is saved and put back around each call.
LRESULT dialogProcedure(WindowRecord* record, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND dialog = record->handle;
  LONG_PTR outerResult = record->messageResult;
  record->messageResult = 0;
  INT_PTR handled = record->dlgProc != nullptr ? record->dlgProc(dialog, msg, wParam, lParam) : 0;
  // The procedure may have destroyed the dialog; then there is no record to restore and no default
  // handling to run.
  record = recordOf(dialog);
  if (record == nullptr) {
    return 0;
  }
  LONG_PTR result = record->messageResult;
  record->messageResult = outerResult;
  // The answer itself is the result here, not the message result: createDialog reads it as the
  // wish to have the focus set.
  if (msg == WM_INITDIALOG) {
    return handled;
  }
  if (handled) {
    return result;
  }
  return DefDlgProc(dialog, msg, wParam, lParam);
}

}  // namespace detail

using namespace detail;

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = recordOf(dialog);
  if (record == nullptr) {
    return 0;
  }
  switch (msg) {
    case WM_CLOSE:
      pressCancel(dialog);
      return 0;
    case DM_GETDEFID:
      // The id goes in the low word and DC_HASDEFID in the high word, the form pressDefaultButton
      // takes apart.
      return static_cast<LRESULT>(MAKELONG(static_cast<unsigned>(defaultId(record)), DC_HASDEFID));
    // Makes the named push button the default and turns any other default button back into a plain
    // one. Other button kinds, such as check boxes, keep their style even when their id matches.
    case DM_SETDEFID: {
      for (HWND child : record->children) {
        WindowRecord* c = recordOf(child);
        if (c == nullptr || c->className != "Button") {
          continue;
        }
        DWORD kind = c->style & BS_TYPEMASK;
        if (c->id == static_cast<int>(wParam) && kind == BS_PUSHBUTTON) {
          SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (c->id != static_cast<int>(wParam) && kind == BS_DEFPUSHBUTTON) {
          SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
      }
      return TRUE;
    }
    // These end here unanswered, as do the messages from WM_USER up; they have no default meaning
    // for a dialog.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_TIMER:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return 0;
    default:
      if (msg >= WM_USER) {
        return 0;
      }
      return DefWindowProc(dialog, msg, wParam, lParam);
  }
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
  if (!HasGui()) {
    return -1;
  }
  // Creation and the modal loop share one call on the GUI thread, so the caller gets no answer
  // before the dialog is over. A dialog that could not be made gives -1.
  return callOnGuiThread([&]() -> LRESULT {
    HWND dialog = createDialog(instance, dialogTemplate, owner, dialogProc, initParam, true);
    if (dialog == nullptr) {
      return -1;
    }
    return runModal(dialog);
  });
}

INT_PTR DialogBoxParam(HINSTANCE instance, ResourceName templateName, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam) {
  const DialogTemplate* found = FindDialogTemplate(instance, templateName);
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  return DialogBoxIndirectParam(instance, *found, owner, dialogProc, initParam);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
  return reinterpret_cast<HWND>(callOnGuiThread([&]() -> LRESULT {
    return reinterpret_cast<LRESULT>(
        createDialog(instance, dialogTemplate, owner, dialogProc, initParam, false));
  }));
}

HWND CreateDialogParam(HINSTANCE instance, ResourceName templateName, HWND owner,
                       DLGPROC dialogProc, LPARAM initParam) {
  const DialogTemplate* found = FindDialogTemplate(instance, templateName);
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateDialogIndirectParam(instance, *found, owner, dialogProc, initParam);
}

// Only marks the dialog and hides it. runModal sees the mark on its next pass and destroys the
// window, so the procedure can go on using the handle after this call.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(dialog);
    if (record == nullptr || !record->isDialog) {
      return FALSE;
    }
    record->dialogEnded = true;
    record->dialogResult = result;
    if (record->widget) {
      record->widget->hide();
    }
    return TRUE;
  }));
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    // A missing control leaves an empty string, so the caller never reads an unset buffer.
    if (buffer != nullptr && size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  return static_cast<UINT>(GetWindowText(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and "4294967295" when
  // not.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}

// Each failure answers 0, which is also a valid number; only *translated, set to TRUE at the very
// end, tells them apart. " 42 " gives 42, while "42a" and an empty text fail.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) {
    *translated = FALSE;
  }
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    return 0;
  }
  std::string text = WindowText(control);
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) {
    return 0;
  }
  bool negative = false;
  // Without isSigned the minus is not consumed and fails the digit test that follows.
  if (isSigned && text[at] == '-') {
    negative = true;
    ++at;
  }
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
    return 0;
  }
  unsigned long long value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    // Tested after each digit, so a long run of digits stops before the 64-bit value can overflow.
    // The signed limit is one above the largest int because -2147483648 is allowed.
    if (value > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) {
      return 0;  // out of range: not translated
    }
    ++at;
  }
  if (text.find_first_not_of(' ', at) != std::string::npos) {
    return 0;  // something other than the number: not translated
  }
  // The limit above let 2147483648 through for the negative case; without a minus it is out of
  // range.
  if (isSigned && !negative && value > 0x7FFFFFFFull) {
    return 0;
  }
  if (translated != nullptr) {
    *translated = TRUE;
  }
  long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  // A negative number comes back as its 32-bit pattern, -5 as 4294967291, and the caller casts it
  // to int.
  return static_cast<UINT>(signedValue);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? SendMessage(control, msg, wParam, lParam) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id) {
    // Ids in the range without a control are skipped, so the range may have gaps. If checkId lies
    // outside it, every button found is unchecked.
    if (HWND control = GetDlgItem(dialog, id); control != nullptr) {
      SendMessage(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    return FALSE;
  }
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control != nullptr ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (rect == nullptr) {
    return FALSE;
  }
  return static_cast<BOOL>(callOnGuiThread([&]() -> LRESULT {
    WindowRecord* record = recordOf(dialog);
    if (record == nullptr || !record->isDialog) {
      return FALSE;
    }
    rect->left = mulDiv(rect->left, record->dialogUnitX, 4);
    rect->right = mulDiv(rect->right, record->dialogUnitX, 4);
    rect->top = mulDiv(rect->top, record->dialogUnitY, 8);
    rect->bottom = mulDiv(rect->bottom, record->dialogUnitY, 8);
    return TRUE;
  }));
}

// Uses the same font choice and measurement as createDialog, so a layout can be worked out before
// any dialog exists. A null face leaves the choice to the fallback families.
DialogBaseUnits DialogBaseUnitsOf(const char* fontFace, int pointSize) {
  return baseUnitsOf(dialogFont(fontFace != nullptr ? fontFace : "", pointSize));
}

}  // namespace kvn::win32ui
