#include "platform/forms/line.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace kvn::forms {

Line::Line(Host host, std::string name, int index)
    : Control(host, std::move(name), index), surface_(host.surface()) {
  Parent().lines_.push_back(this);
}

Line::~Line() {
  auto& lines = Parent().lines_;
  lines.erase(std::remove(lines.begin(), lines.end(), this), lines.end());
}

void Line::repaintContainer() {
  if (surface_) {
    surface_->update();
  }
}

void Line::setX1(float twips) {
  x1_ = twips;
  repaintContainer();
}
void Line::setY1(float twips) {
  y1_ = twips;
  repaintContainer();
}
void Line::setX2(float twips) {
  x2_ = twips;
  repaintContainer();
}
void Line::setY2(float twips) {
  y2_ = twips;
  repaintContainer();
}
void Line::setPoints(float x1, float y1, float x2, float y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  repaintContainer();
}
void Line::setBorderColor(Colour colour) {
  colour_ = colour;
  repaintContainer();
}
void Line::setBorderWidth(int pixels) {
  width_ = std::max(1, pixels);
  repaintContainer();
}
void Line::setVisible(bool visible) {
  visible_ = visible;
  repaintContainer();
}

void Line::paint(QPainter& painter, float originX, float originY) const {
  if (!visible_) {
    return;
  }
  QPen pen(toQColor(colour_));
  pen.setWidth(width_);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QPoint from(toPixels(x1_ - originX), toPixels(y1_ - originY));
  const QPoint to(toPixels(x2_ - originX), toPixels(y2_ - originY));
  if (from == to) {
    painter.drawPoint(from);
  } else {
    painter.drawLine(from, to);
  }
}

}  // namespace kvn::forms
