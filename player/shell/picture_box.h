#pragma once
// PictureBox: a picture control of the player's windows. It shows its picture at its top-left
// corner (a picture of another size is not stretched), and reports mouse presses, moves,
// releases and clicks with coordinates in twips of the box. While a button is held the box
// keeps the mouse, also outside itself.
#include <QLabel>
#include <QPixmap>
#include <functional>

namespace kvn::player {

class PictureBox : public QLabel {
  Q_OBJECT

 public:
  PictureBox(QWidget* parent, const QString& name);

  void setPicture(const QPixmap& picture);
  const QPixmap& picture() const { return picture_; }

  // Geometry in twips, relative to the parent.
  void setGeometryTwips(double left, double top, double width, double height);
  double leftTwips() const;
  double topTwips() const;
  double widthTwips() const;
  double heightTwips() const;
  void setLeftTwips(double left);
  void setTopTwips(double top);

  std::function<void()> onClick;
  std::function<void(int button, int shift, double x, double y)> onMouseDown;
  std::function<void(int button, int shift, double x, double y)> onMouseMove;
  std::function<void(int button, int shift, double x, double y)> onMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // exact twips
  bool pressedInside_ = false;
};

// Button and Shift values of the player's mouse and key handlers: 1 left, 2 right, 4 middle;
// Shift 1, Ctrl 2, Alt 4.
int buttonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

}  // namespace kvn::player
