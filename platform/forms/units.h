#pragma once
// Units of the form layer: positions and sizes in twips (1/1440 inch) at a fixed 15 twips per
// screen pixel, and colours as Windows colour values (0x00BBGGRR: red in the low byte).
#include <cmath>
#include <cstdint>

#include <QColor>

namespace kvn::forms {

inline constexpr int kTwipsPerPixel = 15;

// Screen.TwipsPerPixelX / TwipsPerPixelY.
inline constexpr int TwipsPerPixelX() {
  return kTwipsPerPixel;
}
inline constexpr int TwipsPerPixelY() {
  return kTwipsPerPixel;
}

// Twips to whole pixels, rounded to the nearest pixel (single-precision values as the forms'
// code computes them are accepted).
inline int toPixels(double twips) {
  return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline float toTwips(double pixels) {
  return static_cast<float>(pixels * kTwipsPerPixel);
}

// A Windows colour value.
using Colour = uint32_t;

inline constexpr Colour RGB(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline QColor toQColor(Colour c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline Colour fromQColor(const QColor& c) {
  return RGB(c.red(), c.green(), c.blue());
}

// The colours of a plain dialog, as the forms show them by default.
inline constexpr Colour kButtonFace = RGB(212, 208, 200);
inline constexpr Colour kWindowText = RGB(0, 0, 0);
inline constexpr Colour kWindowBackground = RGB(255, 255, 255);

// Mouse buttons and the Shift mask of mouse and key events.
inline constexpr int vbLeftButton = 1;
inline constexpr int vbRightButton = 2;
inline constexpr int vbMiddleButton = 4;
inline constexpr int vbShiftMask = 1;
inline constexpr int vbCtrlMask = 2;
inline constexpr int vbAltMask = 4;

}  // namespace kvn::forms
