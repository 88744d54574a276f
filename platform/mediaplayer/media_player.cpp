/*
 * Puts a media player control on top of a playback backend and keeps the state its callers see,
 * such as volume, rate, file name, length and play state. Calls by dispatch id end in the same
 * methods as direct ones. The backend reports back through endOfMedium(), frameReady() and
 * seekFinished(). Pictures are fetched while painting and kept for each window in a Surface marked
 * with a frame serial. A second serial counts the runs of Open(), so that code which has called
 * out can tell whether another medium has taken over.
 */
#include "platform/mediaplayer/media_player.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/forms/keys.h"
#include "platform/forms/mouse_buttons.h"
#include "platform/mediaplayer/dispids.h"
#include "platform/mediaplayer/full_screen_view.h"
#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/options_dialog.h"
#include "platform/mediaplayer/statistics_dialog.h"

namespace kvn::mediaplayer {
namespace {

// The values are fixed, because FullScreenView passes 0, 1 and 2 to raiseMouse() as plain numbers.
enum MouseKind { kDown = 0, kMove = 1, kUp = 2 };

// Local paths go to the engine as absolute paths, so that a name such as "-" is never read as
// anything but a file; addresses with a scheme pass unchanged.
std::string enginePath(const std::string& file) {
  if (file.find("://") != std::string::npos) {
    return file;
  }
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(file, ignored);
  // absolute() gives an empty path when it fails; the name then goes to the engine as it came.
  return absolute.empty() ? file : absolute.string();
}

}  // namespace

MediaPlayer::MediaPlayer(QWidget* parent)
    : MediaPlayer(std::make_unique<LibmpvBackend>(), parent) {}

MediaPlayer::MediaPlayer(std::unique_ptr<PlaybackBackend> backend, QWidget* parent)
    : QWidget(parent), backend_(std::move(backend)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  backend_->setListener(this);
  backend_->setVolume(volume_, false);
  backend_->setSpeed(rate_);
}

MediaPlayer::~MediaPlayer() {
  // The full-screen window refers to this player, so it goes first. The listener is taken off
  // before close(), so that no report reaches a control that is being destroyed.
  fullScreen_.reset();
  backend_->setListener(nullptr);
  backend_->close();
}

void MediaPlayer::setVolume(int hundredthsOfDecibel) {
  volume_ = std::clamp(hundredthsOfDecibel, kSilent, 0);
  // The lowest volume is sent as mute too, since a level in decibels alone does not reach silence.
  backend_->setVolume(volume_, volume_ <= kSilent);
}

double MediaPlayer::CurrentPosition() const {
  if (!isOpen()) {
    return 0;
  }
  // At the end the length itself is given, so a caller comparing position and duration finds them
  // equal even if the engine's last time falls a little short.
  if (atEnd_) {
    return duration_;
  }
  const double position = std::max(0.0, backend_->position());
  // A length of 0 means unknown, as with a live stream, and then sets no upper limit.
  return duration_ > 0 ? std::min(position, duration_) : position;
}

void MediaPlayer::setCurrentPosition(double seconds) {
  if (!isOpen() || !std::isfinite(seconds)) {
    return;
  }
  const double target = std::clamp(seconds, 0.0, duration_ > 0 ? duration_ : seconds);
  // CurrentPosition() reads the backend again from here on, and Play() goes on from the new place
  // and not from 0.
  atEnd_ = false;
  backend_->seek(std::max(0.0, target));
}

void MediaPlayer::setRate(double rate) {
  // A rate out of range is ignored and not clamped: after 500 the old rate still holds.
  if (!std::isfinite(rate) || rate < 0.01 || rate > 100) {
    return;
  }
  rate_ = rate;
  backend_->setSpeed(rate_);
}

void MediaPlayer::setDisplaySize(int size) {
  if (size < 0 || size > 4) {
    return;
  }
  displaySize_ = size;
  // The other sizes are only stored here; their one effect on the windows is to end full screen.
  if (size != 3) {
    leaveFullScreen();
    return;
  }
  if (!fullScreen_) {
    fullScreen_ = std::make_unique<FullScreenView>(*this);
  }
  QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    // The window is put on the screen of the control's window before it is shown, since
    // showFullScreen() fills the screen the window is on.
    fullScreen_->setScreen(screen);
    fullScreen_->setGeometry(screen->geometry());
  }
  fullScreen_->setCursor(cursor());
  fullScreen_->showFullScreen();
  fullScreen_->raise();
  fullScreen_->update();
}

void MediaPlayer::leaveFullScreen() {
  if (fullScreen_) {
    fullScreen_->hide();
    fullScreen_.reset();
    // Frees an image as large as the screen: 1920 by 1080 pixels at 4 bytes each take about 8 MB.
    fullScreenSurface_ = {};
  }
}

QWidget* MediaPlayer::fullScreenWindow() const {
  return fullScreen_.get();
}

void MediaPlayer::setCursorType(int type) {
  cursorType_ = type;
  const QCursor shape = type == 1 ? QCursor(Qt::SizeAllCursor) : QCursor(Qt::ArrowCursor);
  setCursor(shape);
  if (fullScreen_) {
    fullScreen_->setCursor(shape);
  }
}

void MediaPlayer::Play() {
  if (!isOpen()) {
    return;
  }
  // Playing on from the end would stop again at once, so a finished medium starts over.
  if (atEnd_) {
    atEnd_ = false;
    backend_->seek(0);
  }
  showIfHidden();
  backend_->play();
  // Comes last because the signal can run a caller's code, which may itself pause or open
  // something.
  setPlayState(2);
}

void MediaPlayer::Pause() {
  if (!isOpen()) {
    return;
  }
  backend_->pause();
  // The states are 0 for stopped, 1 for paused and 2 for playing. Pausing a stopped medium leaves
  // 0 and raises no event.
  if (playState_ == 2) {
    setPlayState(1);
  }
}

void MediaPlayer::Open(const std::string& file) {
  // The old medium stops first (its position short of its end, so no caller takes it for a
  // natural end).
  setPlayState(0);
  // Taken after the signal above: if one of its handlers calls Open(), that call finishes first
  // and this one is still the latest.
  const uint64_t serial = ++openSerial_;
  fileName_.clear();
  duration_ = 0;
  atEnd_ = false;
  lastError_.clear();
  // Makes the images kept for painting stale, so that the old picture is not drawn again.
  ++frameSerial_;
  std::string error;
  std::error_code ignored;
  bool opened = false;
  if (file.empty()) {
    error = "no file name was given";
  } else if (std::filesystem::is_directory(file, ignored)) {
    error = "a folder is not a medium";
  } else {
    opened = backend_->open(enginePath(file), !autoStart_, &error);
  }
  // The later call has already set the name, length and error, which this one must not overwrite.
  if (serial != openSerial_) {
    return;  // a listener call inside the open started another one
  }
  if (!opened) {
    lastError_ = error;
    update();
    return;
  }
  fileName_ = file;
  duration_ = std::max(0.0, backend_->info().duration);
  // Volume and rate belong to the control and not to a medium, so each one opened is given them
  // again.
  backend_->setVolume(volume_, volume_ <= kSilent);
  backend_->setSpeed(rate_);
  showIfHidden();
  update();
  // The backend was told to open without pausing, so only the state and its event are still due.
  if (autoStart_) {
    setPlayState(2);
  }
}

bool MediaPlayer::ShowDialog(int which) {
  // Over the full-screen picture while it is shown, else over the control.
  QWidget* owner = this;
  if (fullScreen_ && fullScreen_->isVisible()) {
    owner = fullScreen_.get();
  }
  if (which == 1) {
    StatisticsDialog dialog(*this, owner);
    dialog.exec();
    return true;
  }
  if (which == 2) {
    OptionsDialog dialog(*this, owner);
    dialog.exec();
    return true;
  }
  // For an unknown dialog number call() fails as well, since it passes this result on.
  return false;
}

void MediaPlayer::setWidth(int twips) {
  // Only whole pixels count: the rest of the division is dropped, and a negative width becomes 0.
  resize(std::max(0, twips / kTwipsPerPixel), height());
}

void MediaPlayer::setHeight(int twips) {
  resize(width(), std::max(0, twips / kTwipsPerPixel));
}

void MediaPlayer::setContainerVisible(bool visible) {
  containerVisible_ = visible;
  if (visible) {
    pictureHidden_ = false;
    show();
  } else if (playState_ != 2) {
    // A playing medium keeps its picture: the player hides the control on activation of its
    // window too, and relies on the control to keep presenting what plays.
    pictureHidden_ = true;
    hide();
  }
}

void MediaPlayer::showIfHidden() {
  // The flag is set only where setContainerVisible() hid the control, so starting a medium does
  // not show a control that was hidden in another way.
  if (pictureHidden_) {
    pictureHidden_ = false;
    show();
  }
}

MediumInfo MediaPlayer::mediumInfo() const {
  return isOpen() ? backend_->info() : MediumInfo{};
}

bool MediaPlayer::getProperty(int dispId, DispatchValue* value) const {
  DispatchValue got;
  switch (dispId) {
    case dispid::kVolume:
      got = DispatchValue::fromLong(Volume());
      break;
    case dispid::kDuration:
      got = DispatchValue::fromDouble(Duration());
      break;
    case dispid::kAutoStart:
      got = DispatchValue::fromBool(AutoStart());
      break;
    case dispid::kFileName:
      got = DispatchValue::fromString(FileName());
      break;
    case dispid::kCurrentPosition:
      got = DispatchValue::fromDouble(CurrentPosition());
      break;
    case dispid::kRate:
      got = DispatchValue::fromDouble(Rate());
      break;
    case dispid::kDisplaySize:
      got = DispatchValue::fromLong(DisplaySize());
      break;
    case dispid::kCursorType:
      got = DispatchValue::fromLong(CursorType());
      break;
    case dispid::kReadyState:
      got = DispatchValue::fromLong(ReadyState());
      break;
    default:
      // The caller's value stays untouched for an id that cannot be read, such as that of a
      // method.
      return false;
  }
  if (value) {
    *value = got;
  }
  return true;
}

bool MediaPlayer::putProperty(int dispId, const DispatchValue& value) {
  switch (dispId) {
    case dispid::kVolume:
      if (auto v = value.toLong()) {
        setVolume(*v);
        return true;
      }
      return false;
    case dispid::kAutoStart:
      if (auto v = value.toBool()) {
        setAutoStart(*v);
        return true;
      }
      return false;
    case dispid::kCurrentPosition:
      if (auto v = value.toDouble()) {
        setCurrentPosition(*v);
        return true;
      }
      return false;
    case dispid::kRate:
      // True says that the value could be converted, not that it was taken: 500 gives true
      // although setRate() ignores it.
      if (auto v = value.toDouble()) {
        setRate(*v);
        return true;
      }
      return false;
    case dispid::kDisplaySize:
      if (auto v = value.toLong()) {
        setDisplaySize(*v);
        return true;
      }
      return false;
    case dispid::kCursorType:
      if (auto v = value.toLong()) {
        setCursorType(*v);
        return true;
      }
      return false;
    case dispid::kFileName:
      // Setting the name opens the file. True is returned even when the opening fails; the reason
      // is then in lastError_.
      if (auto v = value.toString()) {
        Open(*v);
        return true;
      }
      return false;
    default:
      // The length and the ready state can be read but not set, so their ids end here.
      return false;
  }
}

bool MediaPlayer::call(int dispId, const std::vector<DispatchValue>& args, DispatchValue* result) {
  if (result) {
    *result = DispatchValue();
  }
  switch (dispId) {
    case dispid::kPlay:
      if (!args.empty()) {
        return false;
      }
      Play();
      return true;
    case dispid::kPause:
      if (!args.empty()) {
        return false;
      }
      Pause();
      return true;
    case dispid::kOpen:
      if (args.size() != 1 || !args[0].toString()) {
        return false;
      }
      Open(*args[0].toString());
      return true;
    case dispid::kShowDialog:
      if (args.size() != 1 || !args[0].toLong()) {
        return false;
      }
      return ShowDialog(*args[0].toLong());
    default:
      return false;
  }
}

void MediaPlayer::setPlayState(int state) {
  if (state == playState_) {
    return;
  }
  const int old = playState_;
  // Stored before the signal goes out, so that a handler which reads the state or calls Play()
  // finds the new one.
  playState_ = state;
  emit PlayStateChange(old, state);
}

void MediaPlayer::endOfMedium() {
  // Set before the event, so that its handlers see the position equal to the length and can tell a
  // natural end from a stop by Open().
  atEnd_ = true;
  // A handler of the event below may open the next medium at once. The serial then differs, and
  // the values of the new medium are left alone.
  const uint64_t serial = openSerial_;
  // Keeps a later seek from playing on by itself while the state says stopped.
  backend_->pause();
  setPlayState(0);
  // A medium that the engine lost (not merely ended) is closed once its end is reported.
  if (serial == openSerial_ && !backend_->isOpen()) {
    fileName_.clear();
    duration_ = 0;
    atEnd_ = false;
    update();
  }
}

void MediaPlayer::frameReady() {
  ++frameSerial_;
  update();
  if (fullScreen_) {
    fullScreen_->update();
  }
  emit pictureChanged();
}

void MediaPlayer::seekFinished() {
  update();
}

void MediaPlayer::paintVideo(QPainter& painter, const QRect& area, Surface& surface) {
  if (area.isEmpty()) {
    return;
  }
  // The backend is asked only for a new size or a new picture. A repaint for any other reason,
  // such as a window being uncovered, draws the kept image again.
  if (surface.image.size() != area.size() || surface.serial != frameSerial_) {
    if (surface.image.size() != area.size()) {
      surface.image = QImage(area.size(), QImage::Format_RGB32);
    }
    // False without a medium or when the backend has no picture, as with sound alone; the area is
    // then painted black.
    surface.hasPicture = isOpen() && backend_->renderFrame(surface.image);
    surface.serial = frameSerial_;
  }
  if (surface.hasPicture) {
    painter.drawImage(area.topLeft(), surface.image);
  } else {
    painter.fillRect(area, Qt::black);
  }
}

void MediaPlayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (fullScreen_ && fullScreen_->isVisible()) {
    painter.fillRect(rect(), Qt::black);  // the picture is on the full screen
    return;
  }
  paintVideo(painter, rect(), surface_);
}

void MediaPlayer::raiseMouse(int kind, QMouseEvent* event) {
  // Input on the full-screen window is given in the control's own coordinates, so that a
  // caller placing something at "control + x, y" puts it under the pointer.
  const QPointF at = fullScreen_ && fullScreen_->isVisible()
                         ? mapFromGlobal(event->globalPosition())
                         : event->position();
  const float x = static_cast<float>(at.x() * kTwipsPerPixel);
  const float y = static_cast<float>(at.y() * kTwipsPerPixel);
  const int shift = forms::shiftMask(event->modifiers());
  switch (kind) {
    case kDown:
      emit MouseDown(forms::buttonMask(event->button()), shift, x, y);
      break;
    case kMove:
      // A move carries all the buttons held down, while a press or release carries the one that
      // changed.
      emit MouseMove(forms::buttonMask(event->buttons()), shift, x, y);
      break;
    default:
      emit MouseUp(forms::buttonMask(event->button()), shift, x, y);
      break;
  }
}

void MediaPlayer::mousePressEvent(QMouseEvent* event) {
  raiseMouse(kDown, event);
}

void MediaPlayer::mouseMoveEvent(QMouseEvent* event) {
  raiseMouse(kMove, event);
}

void MediaPlayer::mouseReleaseEvent(QMouseEvent* event) {
  raiseMouse(kUp, event);
}

void MediaPlayer::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  emit GotFocus();
}

}  // namespace kvn::mediaplayer
