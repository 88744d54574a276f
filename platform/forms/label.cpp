#include "platform/forms/label.h"

#include <QLabel>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {

Label::Label(Host host, std::string name, int index) : Control(host, std::move(name), index) {
  view_ = new detail::Hooked<QLabel>(this, host.surface());
  view_->setWordWrap(true);
  view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view_->setMargin(0);
  view_->setIndent(0);
  view_->setTextFormat(Qt::PlainText);
  attach(view_);
  applyColours();
}

std::string Label::Caption() const {
  return view_->text().toStdString();
}
void Label::setCaption(const std::string& caption) {
  view_->setText(QString::fromStdString(caption));
}

void Label::applyColours() {
  QPalette palette = view_->palette();
  palette.setColor(QPalette::WindowText, toQColor(fore_));
  palette.setColor(QPalette::Window, toQColor(back_));
  view_->setPalette(palette);
  view_->setAutoFillBackground(backStyle_ == 1);
}

void Label::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}
void Label::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void Label::setBackStyle(int style) {
  backStyle_ = style;
  applyColours();
}
void Label::setBorderStyle(int style) {
  borderStyle_ = style;
  view_->setFrameStyle(style == 1 ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}
void Label::setAlignment(int alignment) {
  alignment_ = alignment;
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (alignment == 1) {
    horizontal = Qt::AlignRight;
  } else if (alignment == 2) {
    horizontal = Qt::AlignHCenter;
  }
  view_->setAlignment(horizontal | Qt::AlignTop);
}

}  // namespace kvn::forms
