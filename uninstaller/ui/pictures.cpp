#include "uninstaller/ui/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace kvn::uninstaller {
namespace {

// The classic 16-colour palette's colours that the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kAqua(0, 255, 255);
const QColor kWhite(255, 255, 255);

// A raised grey box with a light top-left and a dark bottom-right edge.
void RaisedBox(QPainter& p, const QRect& r) {
  p.fillRect(r, kSilver);
  p.setPen(kWhite);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(kGray);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

void Disc(QPainter& p, const QPoint& centre, int radius) {
  p.setPen(QPen(kGray, 1));
  p.setBrush(kSilver);
  p.drawEllipse(centre, radius, radius);
  p.setPen(Qt::NoPen);
  p.setBrush(kAqua);
  p.drawPie(QRect(centre.x() - radius + 3, centre.y() - radius + 3, 2 * radius - 6, 2 * radius - 6),
            30 * 16, 50 * 16);
  p.setBrush(kWhite);
  p.drawPie(QRect(centre.x() - radius + 3, centre.y() - radius + 3, 2 * radius - 6, 2 * radius - 6),
            210 * 16, 40 * 16);
  p.setPen(QPen(kGray, 1));
  p.setBrush(kTeal);
  p.drawEllipse(centre, radius / 4, radius / 4);
}

void Floppy(QPainter& p, const QRect& r, const QColor& body) {
  p.setPen(kBlack);
  p.setBrush(body);
  p.drawRect(r);
  p.fillRect(QRect(r.left() + r.width() / 4, r.top() + 1, r.width() / 2, r.height() / 3), kSilver);
  p.fillRect(QRect(r.left() + r.width() / 2, r.top() + 3, r.width() / 8, r.height() / 3 - 4), body);
  p.fillRect(QRect(r.left() + 4, r.top() + r.height() / 2, r.width() - 8, r.height() / 2 - 3),
             kWhite);
  p.setPen(kGray);
  for (int y = r.top() + r.height() / 2 + 4; y < r.bottom() - 3; y += 4) {
    p.drawLine(r.left() + 7, y, r.right() - 7, y);
  }
}

}  // namespace

QImage ProgramIconPicture() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // An open box...
  p.setPen(kBlack);
  p.setBrush(kYellow);
  p.drawPolygon(QPolygon({QPoint(4, 14), QPoint(24, 14), QPoint(24, 29), QPoint(4, 29)}));
  p.setBrush(kMaroon);
  p.drawPolygon(QPolygon({QPoint(4, 14), QPoint(9, 9), QPoint(29, 9), QPoint(24, 14)}));
  p.setBrush(QColor(128, 128, 0));
  p.drawPolygon(QPolygon({QPoint(24, 14), QPoint(29, 9), QPoint(29, 24), QPoint(24, 29)}));
  // ...and a red arrow taking something out of it.
  p.setPen(QPen(kBlack, 1));
  p.setBrush(kRed);
  p.drawPolygon(QPolygon({QPoint(12, 20), QPoint(12, 9), QPoint(8, 9), QPoint(15, 1), QPoint(22, 9),
                          QPoint(18, 9), QPoint(18, 20)}));
  return image;
}

QImage SidePicture() {
  QImage image(120, 260, QImage::Format_RGB32);
  image.fill(kTeal);
  QPainter p(&image);
  // A globe at the top.
  p.setPen(QPen(kNavy, 1));
  p.setBrush(kBlue);
  p.drawEllipse(QPoint(60, 42), 30, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPolygon(QPolygon({QPoint(42, 24), QPoint(58, 18), QPoint(64, 30), QPoint(54, 44),
                          QPoint(46, 40), QPoint(38, 34)}));
  p.drawPolygon(
      QPolygon({QPoint(66, 46), QPoint(80, 40), QPoint(86, 50), QPoint(76, 66), QPoint(68, 60)}));
  p.setBrush(kLime);
  p.drawEllipse(QPoint(48, 28), 4, 3);
  p.setPen(QPen(kAqua, 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPoint(60, 42), 30, 12);
  p.drawEllipse(QPoint(60, 42), 12, 30);
  p.drawLine(30, 42, 90, 42);
  // A monitor on a desktop case.
  RaisedBox(p, QRect(22, 86, 76, 58));
  p.fillRect(QRect(29, 92, 62, 44), kBlack);
  p.fillRect(QRect(31, 94, 58, 40), kNavy);
  p.setPen(kAqua);
  for (int y = 99; y < 130; y += 6) {
    p.drawLine(35, y, 35 + (y * 7) % 40 + 10, y);
  }
  RaisedBox(p, QRect(44, 144, 32, 6));
  RaisedBox(p, QRect(12, 150, 96, 26));
  p.fillRect(QRect(62, 158, 36, 3), kBlack);
  p.fillRect(QRect(62, 166, 36, 3), kBlack);
  p.fillRect(QRect(20, 158, 6, 4), kLime);
  // Compact discs, one partly covering the other.
  Disc(p, QPoint(40, 202), 22);
  Disc(p, QPoint(66, 212), 22);
  // Floppy disks at the bottom.
  Floppy(p, QRect(14, 226, 30, 30), kBlack);
  Floppy(p, QRect(78, 222, 30, 30), kNavy);
  return image;
}

QImage TickPicture() {
  QImage image(10, 10, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(kBlack, 2));
  QPainterPath tick;
  tick.moveTo(1, 5);
  tick.lineTo(4, 8);
  tick.lineTo(9, 1);
  p.drawPath(tick);
  return image;
}

}  // namespace kvn::uninstaller
