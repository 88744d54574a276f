#pragma once
// The icon of the control window and the tray: a play symbol on a round blue face.
#include <QIcon>

namespace kvn::player {

QIcon playerIcon();

}  // namespace kvn::player
