#pragma once
// The player's windows are laid out in twips (1/1440 inch); on screen a pixel is 15 twips.
#include <QPoint>
#include <QRect>
#include <cmath>

namespace kvn::player {

inline constexpr int kTwipsPerPixel = 15;

inline int toPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline double toTwips(int pixels) {
  return static_cast<double>(pixels) * kTwipsPerPixel;
}
inline QRect pixelRect(double left, double top, double width, double height) {
  return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

}  // namespace kvn::player
