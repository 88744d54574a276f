#pragma once
// The icon of the control window and the tray: a play symbol on a round blue face.
// The same picture goes into the install as the desktop's icon of the player.
#include <QIcon>
#include <QImage>

namespace kvn::player {

QIcon playerIcon();
// The picture at one size (square, transparent around the face).
QImage playerIconPicture(int size);

}  // namespace kvn::player
