#include "platform/forms/buttons.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {
namespace {

void setColours(QWidget& view, Colour back, Colour fore, bool fill) {
  QPalette palette = view.palette();
  palette.setColor(QPalette::Button, toQColor(back));
  palette.setColor(QPalette::Window, toQColor(back));
  palette.setColor(QPalette::ButtonText, toQColor(fore));
  palette.setColor(QPalette::WindowText, toQColor(fore));
  view.setPalette(palette);
  view.setAutoFillBackground(fill);
}

// Check boxes and option buttons answer a click anywhere on the control, not only on their mark
// and text.
template <class Base>
class WholeAreaButton : public detail::Hooked<Base> {
 public:
  using detail::Hooked<Base>::Hooked;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

}  // namespace

// ---- CommandButton

CommandButton::CommandButton(Host host, std::string name, int index)
    : Control(host, std::move(name), index) {
  view_ = new detail::Hooked<QPushButton>(this, host.surface());
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->setAutoDefault(false);
  QObject::connect(view_, &QPushButton::clicked, view_, [this] { fireClickEvent(); });
  attach(view_);
  applyColours();
}

std::string CommandButton::Caption() const {
  return view_->text().toStdString();
}
void CommandButton::setCaption(const std::string& caption) {
  view_->setText(QString::fromStdString(caption));
}

void CommandButton::applyColours() {
  setColours(*view_, style_ == 1 ? back_ : kButtonFace, fore_, false);
}

void CommandButton::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void CommandButton::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}
void CommandButton::setStyle(int style) {
  style_ = style;
  applyColours();
}

void CommandButton::setPicture(const QImage& picture) {
  const QPixmap pixmap = QPixmap::fromImage(picture);
  view_->setIcon(QIcon(pixmap));
  view_->setIconSize(pixmap.size());
}

bool CommandButton::Default() const {
  return view_->isDefault();
}
void CommandButton::setDefault(bool on) {
  view_->setDefault(on);
}

void CommandButton::setFont(const std::string& name, double points, bool bold) {
  QFont font(QString::fromStdString(name));
  font.setPointSizeF(points);
  font.setBold(bold);
  view_->setFont(font);
}

// ---- CheckBox

CheckBox::CheckBox(Host host, std::string name, int index) : Control(host, std::move(name), index) {
  view_ = new WholeAreaButton<QCheckBox>(this, host.surface());
  QObject::connect(view_, &QCheckBox::stateChanged, view_, [this] { fireClickEvent(); });
  attach(view_);
  applyColours();
}

std::string CheckBox::Caption() const {
  return view_->text().toStdString();
}
void CheckBox::setCaption(const std::string& caption) {
  view_->setText(QString::fromStdString(caption));
}

int CheckBox::Value() const {
  switch (view_->checkState()) {
    case Qt::Checked:
      return vbChecked;
    case Qt::PartiallyChecked:
      return vbGrayed;
    default:
      return vbUnchecked;
  }
}

void CheckBox::setValue(int value) {
  if (value == vbGrayed) {
    view_->setTristate(true);
    view_->setCheckState(Qt::PartiallyChecked);
  } else {
    view_->setCheckState(value == vbChecked ? Qt::Checked : Qt::Unchecked);
  }
}

void CheckBox::applyColours() {
  setColours(*view_, back_, fore_, true);
}
void CheckBox::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void CheckBox::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}

// ---- OptionButton

OptionButton::OptionButton(Host host, std::string name, int index)
    : Control(host, std::move(name), index) {
  view_ = new WholeAreaButton<QRadioButton>(this, host.surface());
  QObject::connect(view_, &QRadioButton::toggled, view_, [this](bool on) {
    if (on) {
      fireClickEvent();
    }
  });
  attach(view_);
  applyColours();
}

std::string OptionButton::Caption() const {
  return view_->text().toStdString();
}
void OptionButton::setCaption(const std::string& caption) {
  view_->setText(QString::fromStdString(caption));
}

bool OptionButton::Value() const {
  return view_->isChecked();
}
void OptionButton::setValue(bool selected) {
  view_->setChecked(selected);
}

void OptionButton::applyColours() {
  setColours(*view_, back_, fore_, true);
}
void OptionButton::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void OptionButton::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}

}  // namespace kvn::forms
