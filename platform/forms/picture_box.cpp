#include "platform/forms/picture_box.h"

#include "platform/forms/detail/widgets.h"
#include "platform/forms/form.h"

namespace kvn::forms {

PictureBox::PictureBox(Host host, std::string name, int index)
    : Control(host, std::move(name), index) {
  view_ = new detail::Surface(this, host.surface());
  attach(view_);
}

QWidget* PictureBox::surface() const {
  return view_;
}

const QImage& PictureBox::Picture() const {
  return view_->picture();
}

void PictureBox::setPicture(const QImage& picture) {
  view_->setPicture(picture);
  if (autoSize_ && !picture.isNull()) {
    setWidth(toTwips(picture.width()));
    setHeight(toTwips(picture.height()));
  }
}

Colour PictureBox::BackColor() const {
  return fromQColor(view_->backColour());
}
void PictureBox::setBackColor(Colour colour) {
  view_->setBackColour(toQColor(colour));
}

void PictureBox::setBorderStyle(int style) {
  borderStyle_ = style;
  view_->setBorder(style == 1);
}

void PictureBox::setAutoSize(bool on) {
  autoSize_ = on;
  if (on) {
    setPicture(view_->picture());
  }
}

void PictureBox::resized() {
  if (Resize) {
    Resize();
  }
}

void PictureBox::paintSurface(QPainter& painter) {
  Parent().paintLinesOf(this, painter);
}

QImage LoadPicture(const std::string& path) {
  QImage image;
  if (!path.empty()) {
    image.load(QString::fromStdString(path));
  }
  return image;
}

}  // namespace kvn::forms
