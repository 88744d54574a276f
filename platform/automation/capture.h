#pragma once
// Pictures of windows for tests and scripted runs: what a window shows now, drawn as it paints
// itself (also offscreen), for both window layers.
#include <QImage>
#include <QWidget>
#include <string>

namespace kvn::ui_automation {

QImage windowPicture(QWidget& window);
// Saves the picture as a PNG file; false when it cannot be written.
bool saveWindowPng(QWidget& window, const std::string& path);

}  // namespace kvn::ui_automation
