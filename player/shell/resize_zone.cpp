#include "player/shell/resize_zone.h"

namespace kvn::player {

HitCode resizeZoneAt(double x, double y, double width, double height) {
  if (x > width - 200 && y > height - 200) {
    return HTBOTTOMRIGHT;
  }
  if (x > width - 150) {
    return HTRIGHT;
  }
  if (y > height - 150) {
    return HTBOTTOM;
  }
  return HTCAPTION;
}

}  // namespace kvn::player
