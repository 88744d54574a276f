#include "player/shell/picture_box.h"

#include <QMouseEvent>
#include <QPainter>

#include "player/shell/twips.h"

namespace kvn::player {

PictureBox::PictureBox(QWidget* parent, const QString& name) : QLabel(parent) {
  setObjectName(name);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void PictureBox::setGeometryTwips(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  setGeometry(pixelRect(left, top, width, height));
}

double PictureBox::leftTwips() const {
  return left_;
}
double PictureBox::topTwips() const {
  return top_;
}
double PictureBox::widthTwips() const {
  return width_;
}
double PictureBox::heightTwips() const {
  return height_;
}
void PictureBox::setLeftTwips(double left) {
  setGeometryTwips(left, top_, width_, height_);
}
void PictureBox::setTopTwips(double top) {
  setGeometryTwips(left_, top, width_, height_);
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) {
    return;  // the face of the window shows through
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
  pressedInside_ = event->button() == Qt::LeftButton;
  if (onMouseDown) {
    onMouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                toTwips(event->position().x()), toTwips(event->position().y()));
  }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove) {
    onMouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                toTwips(event->position().x()), toTwips(event->position().y()));
  }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressedInside_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  pressedInside_ = false;
  if (onMouseUp) {
    onMouseUp(buttonCode(event->button()), shiftCode(event->modifiers()),
              toTwips(event->position().x()), toTwips(event->position().y()));
  }
  if (click && onClick) {
    onClick();
  }
}

int buttonCode(Qt::MouseButtons buttons) {
  int code = 0;
  if (buttons & Qt::LeftButton) {
    code |= 1;
  }
  if (buttons & Qt::RightButton) {
    code |= 2;
  }
  if (buttons & Qt::MiddleButton) {
    code |= 4;
  }
  return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  if (modifiers & Qt::ShiftModifier) {
    code |= 1;
  }
  if (modifiers & Qt::ControlModifier) {
    code |= 2;
  }
  if (modifiers & Qt::AltModifier) {
    code |= 4;
  }
  return code;
}

}  // namespace kvn::player
