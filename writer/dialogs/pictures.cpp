#include "writer/dialogs/pictures.h"

#include <cmath>
#include <mutex>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kvn::writer {

namespace {

// A frame of film with its sprocket holes, drawn into `cell`.
void paintFilmFrame(QPainter& painter, const QRectF& cell, const QColor& top,
                    const QColor& bottom) {
  painter.fillRect(cell, QColor(18, 18, 22));
  const qreal hole = cell.height() * 0.12;
  for (qreal x = cell.left() + 3; x + hole < cell.right(); x += hole * 2) {
    painter.fillRect(QRectF(x, cell.top() + 2, hole, hole), QColor(225, 225, 230));
    painter.fillRect(QRectF(x, cell.bottom() - hole - 2, hole, hole), QColor(225, 225, 230));
  }
  QRectF picture = cell.adjusted(4, hole + 5, -4, -hole - 5);
  QLinearGradient light(picture.topLeft(), picture.bottomLeft());
  light.setColorAt(0, top);
  light.setColorAt(1, bottom);
  painter.fillRect(picture, light);
}

}  // namespace

QImage paintSidePicture() {
  QImage image(160, 276, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0, QColor(22, 58, 112));
  sky.setColorAt(0.6, QColor(12, 30, 66));
  sky.setColorAt(1, QColor(6, 14, 34));
  painter.fillRect(image.rect(), sky);

  // A soft light behind the film.
  QRadialGradient glow(QPointF(80, 96), 90);
  glow.setColorAt(0, QColor(120, 170, 255, 110));
  glow.setColorAt(1, QColor(120, 170, 255, 0));
  painter.fillRect(image.rect(), glow);

  // Three frames of film, slightly turned.
  painter.save();
  painter.translate(80, 96);
  painter.rotate(-8);
  paintFilmFrame(painter, QRectF(-62, -70, 124, 44), QColor(255, 206, 96), QColor(214, 96, 40));
  paintFilmFrame(painter, QRectF(-62, -22, 124, 44), QColor(130, 210, 255), QColor(40, 110, 190));
  paintFilmFrame(painter, QRectF(-62, 26, 124, 44), QColor(150, 230, 140), QColor(40, 140, 70));
  painter.restore();

  // A sound wave underneath.
  QPainterPath wave;
  for (int x = 12; x <= 148; ++x) {
    const double t = (x - 12) / 136.0;
    const double y = 210 + std::sin(t * 6.28318 * 3) * 16 * std::sin(t * 3.14159);
    if (x == 12) {
      wave.moveTo(x, y);
    } else {
      wave.lineTo(x, y);
    }
  }
  painter.setPen(QPen(QColor(140, 220, 255), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(wave);

  QFont font("Sans Serif");
  font.setPixelSize(15);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(235, 240, 250));
  painter.drawText(QRect(0, 238, 160, 20), Qt::AlignCenter, "Korvane");
  font.setPixelSize(10);
  font.setBold(false);
  painter.setFont(font);
  painter.setPen(QColor(160, 185, 220));
  painter.drawText(QRect(0, 256, 160, 14), Qt::AlignCenter, "Media Wizard");
  return image;
}

QImage sidePicture() {
  static std::once_flag once;
  static QImage painted;
  std::call_once(once, [] { painted = paintSidePicture(); });
  return painted;
}

QImage paintProgressPicture() {
  QImage image(48, 26, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, image.height());
  back.setColorAt(0, QColor(30, 70, 130));
  back.setColorAt(1, QColor(12, 30, 66));
  painter.fillRect(image.rect(), back);
  paintFilmFrame(painter, QRectF(3, 2, 42, 22), QColor(255, 206, 96), QColor(214, 96, 40));
  return image;
}

QImage paintProgramIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient body(0, 2, 0, 30);
  body.setColorAt(0, QColor(60, 130, 220));
  body.setColorAt(1, QColor(20, 60, 140));
  painter.setBrush(body);
  painter.setPen(QPen(QColor(14, 36, 80), 1.5));
  painter.drawRoundedRect(QRectF(2, 3, 28, 26), 5, 5);
  QPainterPath play;
  play.moveTo(12, 9);
  play.lineTo(24, 16);
  play.lineTo(12, 23);
  play.closeSubpath();
  painter.fillPath(play, QColor(250, 250, 250));
  return image;
}

}  // namespace kvn::writer
