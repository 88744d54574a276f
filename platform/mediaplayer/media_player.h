#pragma once
// MediaPlayer: the media player control. A widget that opens one medium at a time, plays,
// pauses and seeks it, and draws its video scaled to the control's size with its aspect ratio
// kept on black. Its members are reachable as typed members and by dispatch id (dispids.h) with
// getProperty / putProperty / call.
//
// Values and rules:
// - Volume: hundredths of a decibel, 0 loudest, -10000 silent (mute); clamped to that range and
//   read back as set.
// - Rate: media seconds per real second (1 normal), 0.01 to 100; other values are ignored.
// - DisplaySize: 0 normal, 4 fit (both fill the control), 3 full screen on the screen of the
//   control's window, read back as 3 until another size is set or the user leaves with Esc.
// - PlayState: 0 stopped, 1 paused, 2 playing; every change raises PlayStateChange(old, new).
//   At the natural end of the medium the control raises PlayStateChange(2, 0) and
//   CurrentPosition reads exactly Duration; a pause (the player's Stop) leaves it short.
//   Play after the natural end starts again from the beginning.
// - Open: replaces the open medium, shows its first picture and plays it when AutoStart is
//   true; it returns once the medium is loaded (tens of milliseconds) or has failed. A file
//   that cannot be opened leaves nothing open: FileName "", ReadyState (1061) 0, Duration and
//   CurrentPosition 0; lastError() says why. Play, Pause and seeks do nothing while nothing is
//   open. Putting FileName opens too.
// - CursorType (1044): 1 shows the four-headed sizing pointer over the picture, 0 the arrow.
// - Container properties: Width and Height in twips (15 a pixel), and ContainerVisible (reads
//   back as set). Hiding the control hides its picture until the next Open or Play, which show
//   it again; while a medium plays the picture stays.
// - Mouse events carry Button (1 left, 2 right, 4 middle), Shift (1 Shift, 2 Ctrl, 4 Alt) and
//   X, Y in twips of the control.
//
// The control creates its backend once (libmpv by default, see libmpv_backend.h); tests of
// other windows hand it a FakeBackend (tests/fake_backend.h).
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/mediaplayer/dispatch_value.h"
#include "platform/mediaplayer/playback_backend.h"

namespace kvn::mediaplayer {

class FullScreenView;

class MediaPlayer : public QWidget, private PlaybackListener {
  Q_OBJECT

 public:
  static constexpr int kTwipsPerPixel = 15;
  static constexpr int kSilent = -10000;

  explicit MediaPlayer(QWidget* parent = nullptr);
  explicit MediaPlayer(std::unique_ptr<PlaybackBackend> backend, QWidget* parent = nullptr);
  ~MediaPlayer() override;

  // Members.
  int Volume() const { return volume_; }
  void setVolume(int hundredthsOfDecibel);
  double Duration() const { return duration_; }
  bool AutoStart() const { return autoStart_; }
  void setAutoStart(bool on) { autoStart_ = on; }
  const std::string& FileName() const { return fileName_; }
  double CurrentPosition() const;
  void setCurrentPosition(double seconds);
  double Rate() const { return rate_; }
  void setRate(double rate);
  int DisplaySize() const { return displaySize_; }
  void setDisplaySize(int size);
  int CursorType() const { return cursorType_; }
  void setCursorType(int type);
  int ReadyState() const { return isOpen() ? 4 : 0; }
  int PlayState() const { return playState_; }
  void Play();
  void Pause();
  void Open(const std::string& file);
  // 1 statistics, 2 options; runs the dialog modally. False for another number.
  bool ShowDialog(int which);

  // Container properties.
  int Width() const { return width() * kTwipsPerPixel; }
  void setWidth(int twips);
  int Height() const { return height() * kTwipsPerPixel; }
  void setHeight(int twips);
  bool ContainerVisible() const { return containerVisible_; }
  void setContainerVisible(bool visible);

  // Late-bound access; false for an unknown id, a wrong kind of access or an unusable value.
  bool getProperty(int dispId, DispatchValue* value) const;
  bool putProperty(int dispId, const DispatchValue& value);
  bool call(int dispId, const std::vector<DispatchValue>& args, DispatchValue* result = nullptr);

  bool isOpen() const { return !fileName_.empty(); }
  const std::string& lastError() const { return lastError_; }
  MediumInfo mediumInfo() const;
  PlaybackBackend& backend() { return *backend_; }
  // The full-screen window while DisplaySize is 3, else null.
  QWidget* fullScreenWindow() const;

 signals:
  void PlayStateChange(int OldState, int NewState);
  void MouseDown(int Button, int Shift, float X, float Y);
  void MouseMove(int Button, int Shift, float X, float Y);
  void MouseUp(int Button, int Shift, float X, float Y);
  void GotFocus();
  // A new picture is ready to be drawn.
  void pictureChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  friend class FullScreenView;

  // PlaybackListener.
  void endOfMedium() override;
  void frameReady() override;
  void seekFinished() override;

  void setPlayState(int state);
  void showIfHidden();
  void leaveFullScreen();
  void raiseMouse(int kind, QMouseEvent* event);
  struct Surface;
  // Draws the current picture into `area` (black where there is none).
  void paintVideo(QPainter& painter, const QRect& area, Surface& surface);

  std::unique_ptr<PlaybackBackend> backend_;
  std::unique_ptr<FullScreenView> fullScreen_;
  std::string fileName_;
  std::string lastError_;
  double duration_ = 0;
  int volume_ = 0;
  double rate_ = 1;
  bool autoStart_ = true;
  int displaySize_ = 0;
  int cursorType_ = 0;
  int playState_ = 0;
  bool atEnd_ = false;
  bool containerVisible_ = true;
  bool pictureHidden_ = false;  // hidden by the container property until the next Open or Play
  uint64_t openSerial_ = 0;
  // Pictures are rendered once per new frame and size.
  uint64_t frameSerial_ = 0;
  struct Surface {
    QImage image;
    uint64_t serial = ~uint64_t{0};
    bool hasPicture = false;
  };
  Surface surface_;
  Surface fullScreenSurface_;
};

}  // namespace kvn::mediaplayer
