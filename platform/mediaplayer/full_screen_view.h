#pragma once
// FullScreenView: the borderless black window that shows the media player control's picture
// over the whole screen of the control's window while its DisplaySize is 3. Mouse input is
// reported as the control's own events (in twips relative to the control); Esc leaves full
// screen.
#include <QWidget>

namespace kvn::mediaplayer {

class MediaPlayer;

class FullScreenView : public QWidget {
  Q_OBJECT

 public:
  explicit FullScreenView(MediaPlayer& player);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MediaPlayer& player_;
};

}  // namespace kvn::mediaplayer
