#pragma once
// The modal move and size loop of a borderless window: started by a press on the window, it
// follows the pointer (moving the window for HTCAPTION, resizing from its right edge, bottom edge
// or corner for the resize codes) and returns when the mouse button is released, so the caller
// sees the final geometry.
#include <QPoint>

#include "player/shell/resize_zone.h"

class QWidget;

namespace kvn::player {

// `pressGlobal` is where the button went down, in global pixels.
void runMoveSizeLoop(QWidget* window, HitCode code, QPoint pressGlobal);

}  // namespace kvn::player
