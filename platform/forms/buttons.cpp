#include "platform/forms/buttons.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {
namespace {

// Check boxes and option buttons answer a click anywhere on the control, not only on their mark
// and text.
template <class Base>
class WholeAreaButton : public detail::Hooked<Base> {
 public:
  using detail::Hooked<Base>::Hooked;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A push button that Enter clicks while it has the focus, as Space does (outside a dialog Qt
// gives Enter to no button).
class PushButton : public detail::Hooked<QPushButton> {
 public:
  using detail::Hooked<QPushButton>::Hooked;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      if (!event->isAutoRepeat()) {
        click();
      }
      return;
    }
    detail::Hooked<QPushButton>::keyPressEvent(event);
  }
};

}  // namespace

// ---- CaptionedButton

CaptionedButton::CaptionedButton(Host host, std::string name, int index)
    : Control(host, std::move(name), index) {}

void CaptionedButton::attachButton(QAbstractButton* button) {
  button_ = button;
  attach(button);
  applyColours();
}

std::string CaptionedButton::Caption() const {
  return button_->text().toStdString();
}
void CaptionedButton::setCaption(const std::string& caption) {
  button_->setText(QString::fromStdString(caption));
}

void CaptionedButton::applyColours() {
  const QColor back = toQColor(shownBackColour());
  QPalette palette = button_->palette();
  palette.setColor(QPalette::Button, back);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::ButtonText, toQColor(fore_));
  palette.setColor(QPalette::WindowText, toQColor(fore_));
  button_->setPalette(palette);
  // Check boxes and option buttons fill their rectangle; a push button draws its own face.
  button_->setAutoFillBackground(!qobject_cast<QPushButton*>(button_));
}

void CaptionedButton::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void CaptionedButton::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}

// ---- CommandButton

CommandButton::CommandButton(Host host, std::string name, int index)
    : CaptionedButton(host, std::move(name), index) {
  view_ = new PushButton(this, host.surface());
  view_->setFocusPolicy(Qt::StrongFocus);
  view_->setAutoDefault(false);
  QObject::connect(view_, &QPushButton::clicked, view_, [this] { fireClickEvent(); });
  attachButton(view_);
}

Colour CommandButton::shownBackColour() const {
  return style_ == 1 ? CaptionedButton::shownBackColour() : kButtonFace;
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

// ---- CheckBox

CheckBox::CheckBox(Host host, std::string name, int index)
    : CaptionedButton(host, std::move(name), index) {
  view_ = new WholeAreaButton<QCheckBox>(this, host.surface());
  QObject::connect(view_, &QCheckBox::stateChanged, view_, [this] { fireClickEvent(); });
  attachButton(view_);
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

// ---- OptionButton

OptionButton::OptionButton(Host host, std::string name, int index)
    : CaptionedButton(host, std::move(name), index) {
  view_ = new WholeAreaButton<QRadioButton>(this, host.surface());
  QObject::connect(view_, &QRadioButton::toggled, view_, [this](bool on) {
    if (on) {
      fireClickEvent();
    }
  });
  attachButton(view_);
}

bool OptionButton::Value() const {
  return view_->isChecked();
}
void OptionButton::setValue(bool selected) {
  view_->setChecked(selected);
}

}  // namespace kvn::forms
