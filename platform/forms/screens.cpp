#include "platform/forms/screens.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>

#include "platform/forms/units.h"

namespace kvn::forms {

bool onAvailableScreens(float left, float top, float width, float height) {
  const QRect window(toPixels(left), toPixels(top), std::max(1, toPixels(width)),
                     std::max(1, toPixels(height)));
  const auto screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
    return screen->availableGeometry().intersects(window);
  });
}

}  // namespace kvn::forms
