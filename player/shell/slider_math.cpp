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

float thumbEdgeAfterMove(float edge, float size, float mouse, float grab, float trackStart,
                         float trackEnd) {
  const auto near = [&] { return static_cast<float>(edge + mouse - grab); };
  const auto far = [&] { return static_cast<float>(size + edge + mouse - grab); };
  if (near() > trackStart && far() < trackEnd) {
    edge = static_cast<float>(edge - grab + mouse);
  }
  if (far() > trackEnd) {
    edge = trackEnd - size;
  }
  if (near() < trackStart) {
    edge = trackStart;
  }
  return edge;
}

long positionForThumbLeft(double duration, double left, double trackStart, double trackEnd,
                          double width) {
  const double travel = trackEnd - trackStart - width;
  if (travel <= 0) {
    return 0;
  }
  return static_cast<long>(std::floor(duration * (left - trackStart) / travel));
}

}  // namespace kvn::player
