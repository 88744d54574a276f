#include "platform/forms/control.h"

#include <algorithm>

#include "platform/forms/detail/mouse_capture.h"
#include "platform/forms/form.h"

namespace kvn::forms {

Host::Host(Form& form) : form_(&form), container_(nullptr) {}
Host::Host(Control& container) : form_(&container.Parent()), container_(&container) {}

QWidget* Host::surface() const {
  if (container_ && container_->surface()) {
    return container_->surface();
  }
  return form_->window();
}

Control::Control(Host host, std::string name, int index)
    : form_(&host.form()), container_(host.container()), name_(std::move(name)), index_(index) {
  form_->controls_.push_back(this);
}

Control::~Control() {
  auto& list = form_->controls_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  detail::MouseCapture::instance().forget(*this);
  if (widget_) {
    widget_->blockSignals(true);  // no handler runs for a control that is going away
    delete widget_.data();
  }
}

void Control::attach(QWidget* widget) {
  widget_ = widget;
  widget->setObjectName(QString::fromStdString(name_));
  if (index_ >= 0) {
    widget->setProperty("kvnIndex", index_);
  }
  const QFont font("Sans Serif", 8);
  widget->setFont(font);
  applyGeometry();
  widget->show();  // shown with its form
}

void Control::applyGeometry() {
  if (!widget_) {
    return;
  }
  float originX = 0;
  float originY = 0;
  if (!container_) {
    originX = form_->ScaleLeft();
    originY = form_->ScaleTop();
  }
  widget_->setGeometry(toPixels(left_ - originX), toPixels(top_ - originY),
                       std::max(0, toPixels(width_)), std::max(0, toPixels(height_)));
}

void Control::setLeft(float twips) {
  left_ = twips;
  applyGeometry();
}
void Control::setTop(float twips) {
  top_ = twips;
  applyGeometry();
}
void Control::setWidth(float twips) {
  width_ = std::max(0.0f, twips);
  applyGeometry();
}
void Control::setHeight(float twips) {
  height_ = std::max(0.0f, twips);
  applyGeometry();
}

void Control::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  if (width >= 0) {
    width_ = width;
  }
  if (height >= 0) {
    height_ = height;
  }
  applyGeometry();
}

bool Control::Visible() const {
  return widget_ && !widget_->isHidden();
}
void Control::setVisible(bool visible) {
  if (widget_) {
    widget_->setVisible(visible);
  }
}

bool Control::Enabled() const {
  return widget_ && widget_->isEnabled();
}
void Control::setEnabled(bool enabled) {
  if (widget_) {
    widget_->setEnabled(enabled);
  }
}

std::string Control::ToolTipText() const {
  return widget_ ? widget_->toolTip().toStdString() : std::string();
}
void Control::setToolTipText(const std::string& text) {
  if (widget_) {
    widget_->setToolTip(QString::fromStdString(text));
  }
}

Qt::CursorShape cursorShape(int pointer) {
  switch (pointer) {
    case vbCrosshair:
      return Qt::CrossCursor;
    case vbIbeam:
      return Qt::IBeamCursor;
    case vbSizeAll:
      return Qt::SizeAllCursor;
    case vbSizeNESW:
      return Qt::SizeBDiagCursor;
    case vbSizeNS:
      return Qt::SizeVerCursor;
    case vbSizeNWSE:
      return Qt::SizeFDiagCursor;
    case vbSizeWE:
      return Qt::SizeHorCursor;
    case vbUpArrow:
      return Qt::UpArrowCursor;
    case vbHourglass:
      return Qt::WaitCursor;
    case vbNoDrop:
      return Qt::ForbiddenCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void Control::setMousePointer(int pointer) {
  mousePointer_ = pointer;
  if (!widget_) {
    return;
  }
  QWidget& target = detail::mouseSurface(*widget_);
  if (pointer == vbDefault) {
    target.unsetCursor();
  } else if (pointer == vbCustom && mouseIcon_) {
    target.setCursor(*mouseIcon_);
  } else {
    target.setCursor(cursorShape(pointer));
  }
}

void Control::setMouseIcon(const QCursor& cursor) {
  mouseIcon_ = cursor;
  if (mousePointer_ == vbCustom) {
    setMousePointer(vbCustom);
  }
}

void Control::setOLEDropMode(int mode) {
  oleDropMode_ = mode;
  if (widget_) {
    widget_->setAcceptDrops(mode == 1);
    detail::mouseSurface(*widget_).setAcceptDrops(mode == 1);
  }
}

void Control::setFont(const std::string& name, double points, bool bold) {
  if (!widget_) {
    return;
  }
  QFont font(QString::fromStdString(name));
  font.setPointSizeF(points);
  font.setBold(bold);
  widget_->setFont(font);
}

void Control::SetFocus() {
  if (widget_) {
    widget_->setFocus(Qt::OtherFocusReason);
  }
}

bool Control::hasFocus() const {
  return widget_ && widget_->hasFocus();
}

void Control::Refresh() {
  if (widget_) {
    widget_->repaint();
  }
}

void Control::ZOrder(int position) {
  if (!widget_) {
    return;
  }
  if (position == 0) {
    widget_->raise();
  } else {
    widget_->lower();
  }
}

void Control::fireClickEvent() {
  if (Click) {
    Click();
  }
}

void Control::fireMouse(detail::MouseKind kind, const detail::MouseArgs& a) {
  const MouseHandler* handler = nullptr;
  switch (kind) {
    case detail::MouseKind::down:
      handler = &MouseDown;
      break;
    case detail::MouseKind::move:
      handler = &MouseMove;
      break;
    case detail::MouseKind::up:
      handler = &MouseUp;
      break;
  }
  if (*handler) {
    (*handler)(a.Button, a.Shift, a.X, a.Y);
  }
}

void Control::fireDblClick() {
  if (DblClick) {
    DblClick();
  }
}

Form* Control::previewForm() const {
  return form_->KeyPreview() ? form_ : nullptr;
}

void Control::fireKeyDown(int& keyCode, int shift) {
  if (KeyDown) {
    KeyDown(keyCode, shift);
  }
}
void Control::fireKeyUp(int& keyCode, int shift) {
  if (KeyUp) {
    KeyUp(keyCode, shift);
  }
}
void Control::fireKeyPress(int& keyAscii) {
  if (KeyPress) {
    KeyPress(keyAscii);
  }
}

void Control::focusChanged(bool gained) {
  if (gained && GotFocus) {
    GotFocus();
  } else if (!gained && LostFocus) {
    LostFocus();
  }
}

void Control::filesDropped(const std::vector<std::string>& files, const detail::MouseArgs& at) {
  if (OLEDragDrop) {
    OLEDragDrop(files, at.Button, at.Shift, at.X, at.Y);
  }
}

}  // namespace kvn::forms
