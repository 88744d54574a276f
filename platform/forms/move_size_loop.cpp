#include "platform/forms/move_size_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/forms/window_messages.h"

namespace kvn::forms {
namespace {

// Follows the pointer for one loop: every mouse event of the process goes here until release.
class MoveSizeTracker : public QObject {
 public:
  MoveSizeTracker(QWidget& window, int hitCode, QPointF startPointer, QEventLoop& loop)
      : window_(&window),
        hitCode_(hitCode),
        startPointer_(startPointer),
        startGeometry_(window.geometry()),
        startFrame_(window.pos()),
        loop_(loop) {}

  bool changed() const { return changed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove: {
        if (!watched->isWidgetType() && !watched->isWindowType()) {
          return false;
        }
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        follow(mouse.globalPosition());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        if (watched->isWidgetType()) {
          return true;  // the loop takes the release: no widget sees it
        }
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        follow(mouse.globalPosition());
        if (mouse.buttons() == Qt::NoButton) {
          loop_.quit();
        }
        // The window sees the release, so that it lets go of its own mouse grab.
        return !watched->isWindowType();
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::KeyPress:
        if (static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Escape) {
          if (window_) {
            window_->move(startFrame_);
            window_->resize(startGeometry_.size());
          }
          changed_ = false;
          loop_.quit();
        }
        return true;
      case QEvent::Hide:
        if (watched == window_) {
          loop_.quit();
        }
        return false;
      default:
        return false;
    }
  }

 private:
  void follow(QPointF pointer) {
    if (!window_) {
      loop_.quit();
      return;
    }
    const QPoint delta = (pointer - startPointer_).toPoint();
    if (hitCode_ == HTCAPTION) {
      window_->move(startFrame_ + delta);
      changed_ = changed_ || delta != QPoint(0, 0);
      return;
    }
    int left = startFrame_.x();
    int top = startFrame_.y();
    int width = startGeometry_.width();
    int height = startGeometry_.height();
    const int minimum = 1;
    const bool leftEdge = hitCode_ == HTLEFT || hitCode_ == HTTOPLEFT || hitCode_ == HTBOTTOMLEFT;
    const bool rightEdge =
        hitCode_ == HTRIGHT || hitCode_ == HTTOPRIGHT || hitCode_ == HTBOTTOMRIGHT;
    const bool topEdge = hitCode_ == HTTOP || hitCode_ == HTTOPLEFT || hitCode_ == HTTOPRIGHT;
    const bool bottomEdge =
        hitCode_ == HTBOTTOM || hitCode_ == HTBOTTOMLEFT || hitCode_ == HTBOTTOMRIGHT;
    if (rightEdge) {
      width = std::max(minimum, width + delta.x());
    }
    if (bottomEdge) {
      height = std::max(minimum, height + delta.y());
    }
    if (leftEdge) {
      const int newWidth = std::max(minimum, width - delta.x());
      left += width - newWidth;
      width = newWidth;
    }
    if (topEdge) {
      const int newHeight = std::max(minimum, height - delta.y());
      top += height - newHeight;
      height = newHeight;
    }
    window_->move(left, top);
    window_->resize(width, height);
    changed_ = true;
  }

  QPointer<QWidget> window_;
  int hitCode_;
  QPointF startPointer_;
  QRect startGeometry_;
  QPoint startFrame_;
  QEventLoop& loop_;
  bool changed_ = false;
};

bool knownHitCode(int hitCode) {
  return hitCode == HTCAPTION || (hitCode >= HTLEFT && hitCode <= HTBOTTOMRIGHT);
}

}  // namespace

bool runMoveSizeLoop(QWidget& window, int hitCode, QPointF startPointer) {
  if (!knownHitCode(hitCode) || QGuiApplication::mouseButtons() == Qt::NoButton ||
      !window.isVisible()) {
    return false;
  }
  QEventLoop loop;
  MoveSizeTracker tracker(*window.window(), hitCode, startPointer, loop);
  qApp->installEventFilter(&tracker);
  loop.exec();
  qApp->removeEventFilter(&tracker);
  return tracker.changed();
}

}  // namespace kvn::forms
