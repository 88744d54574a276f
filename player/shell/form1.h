#pragma once
// Form1: the player's video window. A borderless black top-level window without a title that
// hosts the media player control MediaPlayer1 and keeps it at its own size. A press drags it,
// or resizes it from its right edge, bottom edge or corner (resize_zone.h); it is never smaller
// than 400 x 400 twips. It remembers its geometry in mX, mY, mW, mH (twips) for the control
// window to save, asks the control window for the next playlist item when a medium ends by
// itself, keeps the control window focused during full screen (Timer1, 500 ms), carries the
// tray menu `med`, and quits the player on key code 232.
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/mediaplayer/media_player.h"

namespace kvn::player {

class Form4;

class Form1 : public QWidget {
  Q_OBJECT

 public:
  // The video window creates its control once, on the given playback backend (libmpv when
  // none is given; tests pass a fake one).
  explicit Form1(std::unique_ptr<mediaplayer::PlaybackBackend> backend = nullptr);
  ~Form1() override;

  void setControlWindow(Form4* form4) { form4_ = form4; }
  // Lists the window in the window directory until it unloads (its quit key comes that way).
  void publish(const std::function<std::shared_ptr<void>(
                   std::function<void(unsigned msg, std::uintptr_t wParam)>)>& publisher);
  // Unloads the window: playback stops and the window goes away.
  void unload();
  mediaplayer::MediaPlayer& MediaPlayer1() { return *control_; }
  QMenu* med() { return &med_; }
  QTimer* Timer1() { return &timer1_; }

  // Remembered geometry, twips; 0 until set.
  long mX = 0, mY = 0, mW = 0, mH = 0;

  // Geometry of the window in twips.
  double leftTwips() const;
  double topTwips() const;
  double widthTwips() const;
  double heightTwips() const;
  void moveTwips(double left, double top);
  void setGeometryTwips(double left, double top, double width, double height);

  // Handlers.
  void Form_Activate();
  void Form_Resize();
  void Form_KeyUp(int keyCode, int shift);
  void Form_MouseDown(int button, int shift, double x, double y);
  void Form_MouseMove(int button, int shift, double x, double y);
  void MediaPlayer1_MouseDown(int button, int shift, double x, double y);
  void MediaPlayer1_MouseMove(int button, int shift, double x, double y);
  void MediaPlayer1_PlayStateChange(int oldState, int newState);
  void Timer1_Timer();
  void i1_Click();
  void i2_Click();
  void i3_Click();

  // The pop-up menu window of the player (opened by the right button); not built yet, so these
  // do nothing.
  void unloadPopupMenu();
  void showPopupMenuAt(double leftTwips, double topTwips);

  // The end of a medium asks the control window for the next playlist item.
  std::function<void()> nextPlaylistItem;

  // Moves or resizes the window by a press at (x, y) twips; returns when the button is released.
  // Tests replace it to drive the loop themselves.
  std::function<void(int hitCode, QPoint pressGlobal)> moveSizeLoop;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void startMoveSize(double x, double y);
  void rememberGeometry();
  void focusControlWindowIfVisible();

  mediaplayer::MediaPlayer* control_ = nullptr;  // a child of the window
  Form4* form4_ = nullptr;
  QTimer timer1_;
  QMenu med_;
  QAction* i1_ = nullptr;
  QAction* i2_ = nullptr;
  QAction* i3_ = nullptr;
  bool adjustingSize_ = false;
  std::shared_ptr<void> directoryEntry_;
};

}  // namespace kvn::player
