#include "player/shell/player_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kvn::player {

QImage playerIconPicture(int size) {
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRadialGradient face(size * 0.35, size * 0.3, size * 0.8);
  face.setColorAt(0, QColor(0x6c, 0xc0, 0xff));
  face.setColorAt(1, QColor(0x15, 0x5c, 0xb0));
  p.setPen(QPen(QColor(0x0a, 0x24, 0x48), size / 16.0));
  p.setBrush(face);
  p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
  QPainterPath play;
  play.moveTo(size * 0.38, size * 0.27);
  play.lineTo(size * 0.75, size * 0.5);
  play.lineTo(size * 0.38, size * 0.73);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(play);
  return picture;
}

QIcon playerIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    icon.addPixmap(QPixmap::fromImage(playerIconPicture(size)));
  }
  return icon;
}

}  // namespace kvn::player
