#pragma once
// The control window's open-file dialog, titled "Korvane - Open Media", with the media types
// filter first and "All Files" second. Returns the chosen path, or nothing when cancelled.
#include <optional>
#include <string>

class QWidget;

namespace kvn::player {

std::optional<std::string> runOpenMediaDialog(QWidget* owner);

}  // namespace kvn::player
