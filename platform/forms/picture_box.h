#pragma once
// PictureBox: a rectangle that shows a bitmap at its top-left corner over its back colour, and
// a container for other controls and lines. The skinned windows use picture boxes as buttons
// (Click, MouseMove for hover) and as slider thumbs (MouseDown / MouseMove / MouseUp).
#include <string>

#include <QImage>

#include "platform/forms/control.h"

namespace kvn::forms {
namespace detail {
class Surface;
}

class PictureBox : public Control {
 public:
  PictureBox(Host host, std::string name, int index = -1);

  const QImage& Picture() const;
  void setPicture(const QImage& picture);
  Colour BackColor() const;
  void setBackColor(Colour colour);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  // Sizes the box to its picture when on.
  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool on);

  std::function<void()> Resize;

  QWidget* surface() const override;

 protected:
  void resized() override;
  void paintSurface(QPainter& painter) override;

 private:
  detail::Surface* view_;
  int borderStyle_ = 0;
  bool autoSize_ = false;
};

// Reads a bitmap file (BMP, JPEG, PNG, GIF); a null image when it cannot be read.
QImage LoadPicture(const std::string& path);

}  // namespace kvn::forms
