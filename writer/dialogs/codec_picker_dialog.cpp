#include "writer/dialogs/codec_picker_dialog.h"

#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/codec_list.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_resources.h"

namespace kvn::writer {

using namespace win32ui;

CodecPickerDialog::CodecPickerDialog(StepState& state, int templateId)
    : state_(state), templateId_(templateId) {}

int CodecPickerDialog::show(HWND owner) {
  const INT_PTR result =
      DialogBoxParam(&writerResources(), MAKEINTRESOURCE(templateId_), owner,
                     &CodecPickerDialog::dialogProc, reinterpret_cast<LPARAM>(this));
  if (result == IDOK || result == ids::kBack) {
    return static_cast<int>(result);
  }
  onClose();
  state_.accepted = false;
  state_.went_back = false;
  return IDCANCEL;
}

INT_PTR CodecPickerDialog::dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CodecPickerDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CodecPickerDialog*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
  }
  return self == nullptr ? FALSE : self->handle(msg, wParam, lParam);
}

INT_PTR CodecPickerDialog::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetClassLongPtr(dialog_, GCLP_HICON,
                    reinterpret_cast<LONG_PTR>(
                        LoadIcon(&writerResources(), MAKEINTRESOURCE(ids::kProgramIcon))));
    SetWindowText(dialog_, state_.step_title.c_str());
    SetDlgItemText(dialog_, IDOK, state_.step_button.c_str());
    state_.picker_check_pending = false;
    closing_ = false;
    onInitDialog();
    return TRUE;
  }
  if (msg == WM_DESTROY || msg == WM_NCDESTROY) {
    closing_ = true;  // the list goes away: what it tells now is no choice of the user
    return FALSE;
  }
  checkFocusedRow();
  if (msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != static_cast<UINT_PTR>(ids::kCodecList)) {
      return FALSE;
    }
    if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
      const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
      if (row >= 0) {  // a click beside the rows changes nothing
        onCodecRowChosen(row);
      }
    } else if (header->code == LVN_KEYDOWN) {
      state_.picker_check_pending = true;
    }
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case IDOK: {
        // The row the user sees selected is the one the job gets.
        const int shown = codec_list::selectedRow(GetDlgItem(dialog_, ids::kCodecList));
        if (shown >= 0 && shown != chosenRow()) {
          onCodecRowChosen(shown);
        }
        state_.accepted = true;
        state_.went_back = false;
        close(IDOK);
        return TRUE;
      }
      case ids::kBack:
        state_.accepted = false;
        state_.went_back = true;
        close(ids::kBack);
        return TRUE;
      case IDCANCEL:
        state_.accepted = false;
        state_.went_back = false;
        close(IDCANCEL);
        return TRUE;
      default:
        break;
    }
  }
  return onMessage(msg, wParam, lParam);
}

void CodecPickerDialog::checkFocusedRow() {
  if (!state_.picker_check_pending || closing_) {
    return;
  }
  // One check per key press: a key that left the focus where it was (Enter, Space, Right, Tab)
  // leaves nothing pending.
  state_.picker_check_pending = false;
  const int row = codec_list::focusedRow(GetDlgItem(dialog_, ids::kCodecList));
  if (row >= 0 && row != chosenRow()) {
    onCodecRowChosen(row);
  }
}

void CodecPickerDialog::close(int result) {
  state_.picker_check_pending = false;
  closing_ = true;
  onClose();
  EndDialog(dialog_, result);
}

}  // namespace kvn::writer
