#pragma once
// The Qt widgets behind the controls: each is a Qt widget that reports its input to its
// EventSink after (mouse) or before (keys) its own handling, and Surface, the plain widget of
// forms and picture boxes, which paints a back colour, a picture and the lines that lie on it.
#include <utility>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "platform/forms/detail/event_sink.h"

namespace kvn::forms::detail {

std::vector<std::string> droppedFiles(const QMimeData& data);

template <class Base>
class Hooked : public Base {
 public:
  template <class... Args>
  explicit Hooked(EventSink* sink, Args&&... args)
      : Base(std::forward<Args>(args)...), sink_(sink) {
    this->setMouseTracking(true);
  }
  void detachSink() { sink_ = nullptr; }
  EventSink* sink() const { return sink_; }

 protected:
  bool event(QEvent* e) override {
    if (sink_ && !replaying_) {
      if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const KeyOutcome outcome = sink_->keyPressed(*key);
        if (outcome.swallow) {
          e->accept();
          return true;
        }
        if (outcome.replacedAscii != 0) {
          QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers(),
                             QString(QChar(outcome.replacedAscii)));
          replaying_ = true;
          Base::event(&replaced);
          replaying_ = false;
          return true;
        }
        // A key goes to the focused control only; it does not travel on to the form.
        Base::event(e);
        e->accept();
        return true;
      } else if (e->type() == QEvent::KeyRelease) {
        if (!sink_->keyReleased(*static_cast<QKeyEvent*>(e))) {
          Base::event(e);
        }
        e->accept();
        return true;
      }
    }
    return Base::event(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPointer<QWidget> self(this);
    Base::mousePressEvent(e);
    if (self && sink_) {
      sink_->mousePressed(*this, *e);
    }
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    Base::mouseMoveEvent(e);
    if (sink_) {
      sink_->mouseMoved(*this, *e);
    }
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPointer<QWidget> self(this);
    Base::mouseReleaseEvent(e);
    if (self && sink_) {
      sink_->mouseReleased(*this, *e);
    }
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QPointer<QWidget> self(this);
    Base::mouseDoubleClickEvent(e);
    if (self && sink_) {
      sink_->mouseDoubleClicked(*this, *e);
    }
    e->accept();
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    if (sink_ && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason) {
      sink_->focusChanged(true);
    }
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    if (sink_ && e->reason() != Qt::ActiveWindowFocusReason &&
        e->reason() != Qt::PopupFocusReason) {
      sink_->focusChanged(false);
    }
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    if (sink_) {
      sink_->resized();
    }
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (sink_ && sink_->acceptsDrops()) {
      e->acceptProposedAction();
    } else {
      e->ignore();
    }
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (sink_ && sink_->acceptsDrops()) {
      e->acceptProposedAction();
    } else {
      e->ignore();
    }
  }
  void dropEvent(QDropEvent* e) override {
    if (!sink_ || !sink_->acceptsDrops()) {
      e->ignore();
      return;
    }
    e->acceptProposedAction();
    const std::vector<std::string> files =
        e->mimeData() ? droppedFiles(*e->mimeData()) : std::vector<std::string>{};
    int button = 0;
    if (e->buttons() & Qt::LeftButton) {
      button |= 1;
    }
    if (e->buttons() & Qt::RightButton) {
      button |= 2;
    }
    sink_->filesDropped(files, sink_->mouseArgs(button, e->modifiers(), e->position()));
  }

 private:
  EventSink* sink_;
  bool replaying_ = false;
};

// The surface of a form or a picture box.
class Surface : public Hooked<QWidget> {
 public:
  Surface(EventSink* sink, QWidget* parent);

  void setBackColour(const QColor& colour);
  const QColor& backColour() const { return back_; }
  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  void setBorder(bool border);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor back_;
  QImage picture_;
  bool border_ = false;
};

}  // namespace kvn::forms::detail
