#pragma once
// The report list of the codec pickers: one column (333 pixels at least, filling the list),
// full-row select, rows by number; and the error box the pickers show for a failing media call.
#include <string>

#include "platform/media/errors.h"
#include "platform/win32ui/types.h"

namespace kvn::writer::codec_list {

// Sets the list up with its one column and the header text.
void setUp(win32ui::HWND list, const std::string& header);
void setHeader(win32ui::HWND list, const std::string& header);
void addRow(win32ui::HWND list, int row, const std::string& text);
// Selects and focuses the row and scrolls it into view.
void chooseRow(win32ui::HWND list, int row);
// The focused row; -1 when none.
int focusedRow(win32ui::HWND list);
// The (first) selected row; -1 when none.
int selectedRow(win32ui::HWND list);

// The engine's text for a failing code, caption "Korvane", warning icon, owned by `owner`.
void reportMediaFailure(win32ui::HWND owner, media::HResult code);

}  // namespace kvn::writer::codec_list
