#pragma once
// Inside the window layer: the predefined control classes, one maker each (see the control
// files beside this one for the messages each answers).
#include <memory>

#include "platform/win32ui/window_record.h"

namespace kvn::win32ui::detail {

std::unique_ptr<Control> makeButton(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeEdit(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeStatic(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeProgressBar(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeTrackBar(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeComboBox(WindowRecord* record, QWidget* parent);
std::unique_ptr<Control> makeListView(WindowRecord* record, QWidget* parent);

// Copies text into a caller's buffer of `size` bytes (zero-terminated); answers the bytes copied.
LRESULT copyText(const std::string& text, char* buffer, size_t size);
// A caption with the mnemonic marks taken out ("&Yes" shows "Yes", "&&" shows "&").
QString withoutMnemonics(const std::string& text);

}  // namespace kvn::win32ui::detail
