#include "player/shell/move_size_loop.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace kvn::player {
namespace {

class PointerFollower : public QObject {
 public:
  PointerFollower(QWidget* window, HitCode code, QPoint pressGlobal, QEventLoop* loop)
      : window_(window),
        code_(code),
        press_(pressGlobal),
        start_(window->geometry()),
        loop_(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
      case QEvent::MouseButtonRelease:
        follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        loop_->quit();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;
      default:
        return false;
    }
  }

 private:
  void follow(QPoint global) {
    if (!window_) {
      loop_->quit();
      return;
    }
    const QPoint delta = global - press_;
    QRect r = start_;
    switch (code_) {
      case HTCAPTION:
        r.moveTopLeft(start_.topLeft() + delta);
        window_->move(r.topLeft());
        return;
      case HTRIGHT:
        r.setWidth(start_.width() + delta.x());
        break;
      case HTBOTTOM:
        r.setHeight(start_.height() + delta.y());
        break;
      case HTBOTTOMRIGHT:
        r.setWidth(start_.width() + delta.x());
        r.setHeight(start_.height() + delta.y());
        break;
    }
    window_->resize(std::max(1, r.width()), std::max(1, r.height()));
  }

  QPointer<QWidget> window_;
  HitCode code_;
  QPoint press_;
  QRect start_;
  QEventLoop* loop_;
};

}  // namespace

void runMoveSizeLoop(QWidget* window, HitCode code, QPoint pressGlobal) {
  if (!window) {
    return;
  }
  QEventLoop loop;
  PointerFollower follower(window, code, pressGlobal, &loop);
  qApp->installEventFilter(&follower);
  loop.exec();
  qApp->removeEventFilter(&follower);
}

}  // namespace kvn::player
