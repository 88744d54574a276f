/*
 * Forwards the painting, mouse input and Esc key of a separate top-level window to the player it
 * was built with, keeping no picture or playback state of its own.
 */
#include "platform/mediaplayer/full_screen_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/mediaplayer/media_player.h"

namespace kvn::mediaplayer {

FullScreenView::FullScreenView(MediaPlayer& player)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), player_(player) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(player.cursor());
}

void FullScreenView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The surface is the player's and separate from the control's own, since the two windows can
  // differ in size.
  player_.paintVideo(painter, rect(), player_.fullScreenSurface_);
}

void FullScreenView::mousePressEvent(QMouseEvent* event) {
  player_.raiseMouse(0, event);
}

void FullScreenView::mouseMoveEvent(QMouseEvent* event) {
  player_.raiseMouse(1, event);
}

void FullScreenView::mouseReleaseEvent(QMouseEvent* event) {
  player_.raiseMouse(2, event);
}

void FullScreenView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    player_.setDisplaySize(0);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace kvn::mediaplayer
