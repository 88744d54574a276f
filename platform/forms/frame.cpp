#include "platform/forms/frame.h"

#include <QGroupBox>
#include <QPainter>

#include "platform/forms/detail/widgets.h"
#include "platform/forms/form.h"

namespace kvn::forms {
namespace {

// A group box that draws the lines placed on it after its own border.
class FrameView : public detail::Hooked<QGroupBox> {
 public:
  FrameView(detail::EventSink* sink, QWidget* parent) : Hooked<QGroupBox>(sink, parent) {}

  bool bordered = true;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (bordered) {
      QGroupBox::paintEvent(event);
    } else if (autoFillBackground()) {
      QPainter fill(this);
      fill.fillRect(rect(), palette().color(QPalette::Window));
    }
    QPainter painter(this);
    if (detail::EventSink* owner = sink()) {
      owner->paintSurface(painter);
    }
  }
};

}  // namespace

Frame::Frame(Host host, std::string name, int index) : Control(host, std::move(name), index) {
  view_ = new FrameView(this, host.surface());
  view_->setFlat(false);
  attach(view_);
  applyColours();
}

QWidget* Frame::surface() const {
  return view_;
}

std::string Frame::Caption() const {
  return view_->title().toStdString();
}
void Frame::setCaption(const std::string& caption) {
  view_->setTitle(QString::fromStdString(caption));
}

void Frame::applyColours() {
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Window, toQColor(back_));
  palette.setColor(QPalette::WindowText, toQColor(fore_));
  view_->setPalette(palette);
  view_->setAutoFillBackground(true);
}
void Frame::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void Frame::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}
void Frame::setBorderStyle(int style) {
  borderStyle_ = style;
  static_cast<FrameView*>(view_)->bordered = style != 0;
  view_->update();
}

void Frame::paintSurface(QPainter& painter) {
  Parent().paintLinesOf(this, painter);
}

}  // namespace kvn::forms
