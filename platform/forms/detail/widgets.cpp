#include "platform/forms/detail/widgets.h"

#include <QPainter>

namespace kvn::forms::detail {

std::vector<std::string> droppedFiles(const QMimeData& data) {
  std::vector<std::string> files;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) {
      files.push_back(url.toLocalFile().toStdString());
    }
  }
  return files;
}

Surface::Surface(EventSink* sink, QWidget* parent) : Hooked<QWidget>(sink, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  back_ = QColor(212, 208, 200);
}

void Surface::setBackColour(const QColor& colour) {
  back_ = colour;
  update();
}

void Surface::setPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void Surface::setBorder(bool border) {
  border_ = border;
  update();
}

void Surface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), back_);
  if (!picture_.isNull()) {
    painter.drawImage(QPoint(0, 0), picture_);
  }
  if (border_) {
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
  }
  if (EventSink* owner = sink()) {
    owner->paintSurface(painter);
  }
}

}  // namespace kvn::forms::detail
