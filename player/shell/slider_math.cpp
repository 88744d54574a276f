#include "player/shell/slider_math.h"

#include <cmath>

namespace kvn::player {

long volumeForKnobTop(double top, double trackTop, double trackBottom, double knobHeight) {
  const double travel = trackBottom - trackTop - knobHeight;
  if (travel <= 0) {
    return 0;
  }
  return static_cast<long>(std::floor((top - trackTop) / travel * -2500.0));
}

}  // namespace kvn::player
