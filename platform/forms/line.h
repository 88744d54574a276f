#pragma once
// Line: a line drawn on its container's surface (the form, or a picture box or frame) under the
// container's child controls, from (X1, Y1) to (X2, Y2) in twips, BorderWidth pixels wide, in
// BorderColor.
#include "platform/forms/control.h"

namespace kvn::forms {

class Line : public Control {
 public:
  Line(Host host, std::string name, int index = -1);
  ~Line() override;

  float X1() const { return x1_; }
  float Y1() const { return y1_; }
  float X2() const { return x2_; }
  float Y2() const { return y2_; }
  void setX1(float twips);
  void setY1(float twips);
  void setX2(float twips);
  void setY2(float twips);
  void setPoints(float x1, float y1, float x2, float y2);
  Colour BorderColor() const { return colour_; }
  void setBorderColor(Colour colour);
  int BorderWidth() const { return width_; }
  void setBorderWidth(int pixels);
  bool Visible() const { return visible_; }
  void setVisible(bool visible);

  // Draws the line; the origin is the container's in twips.
  void paint(QPainter& painter, float originX, float originY) const;

 private:
  void repaintContainer();

  float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Colour colour_ = RGB(0, 0, 0);
  int width_ = 1;
  bool visible_ = true;
  QPointer<QWidget> surface_;
};

}  // namespace kvn::forms
