#include "player/shell/form1.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <cmath>

#include "player/shell/form4.h"
#include "player/shell/main_app.h"
#include "player/shell/move_size_loop.h"
#include "player/shell/picture_box.h"
#include "player/shell/resize_zone.h"
#include "player/shell/twips.h"

namespace kvn::player {
namespace {

constexpr long kDefaultLeft = 3090;
constexpr long kDefaultTop = 1005;
constexpr long kDefaultWidth = 5160;
constexpr long kDefaultHeight = 3855;
constexpr double kMinimumSize = 400;

}  // namespace

Form1::Form1(std::unique_ptr<mediaplayer::PlaybackBackend> backend) {
  setObjectName("Form1");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QString());
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setMouseTracking(true);
  setMinimumSize(toPixels(kMinimumSize), toPixels(kMinimumSize));

  control_ = backend ? new mediaplayer::MediaPlayer(std::move(backend), this)
                     : new mediaplayer::MediaPlayer(this);
  control_->setObjectName("MediaPlayer1");
  control_->setGeometry(rect());
  connect(control_, &mediaplayer::MediaPlayer::MouseDown, this,
          [this](int b, int s, float x, float y) { MediaPlayer1_MouseDown(b, s, x, y); });
  connect(control_, &mediaplayer::MediaPlayer::MouseMove, this,
          [this](int b, int s, float x, float y) { MediaPlayer1_MouseMove(b, s, x, y); });
  connect(control_, &mediaplayer::MediaPlayer::PlayStateChange, this,
          [this](int oldState, int newState) { MediaPlayer1_PlayStateChange(oldState, newState); });
  nextPlaylistItem = [this] {
    if (form4_) {
      form4_->next_playlist_item();
    }
  };

  timer1_.setInterval(500);
  connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  timer1_.start();

  med_.setObjectName("med");
  med_.setTitle("med");
  i1_ = med_.addAction("Show");
  i1_->setObjectName("i1");
  i2_ = med_.addAction("Hide");
  i2_->setObjectName("i2");
  i3_ = med_.addAction("Close");
  i3_->setObjectName("i3");
  connect(i1_, &QAction::triggered, this, [this] { i1_Click(); });
  connect(i2_, &QAction::triggered, this, [this] { i2_Click(); });
  connect(i3_, &QAction::triggered, this, [this] { i3_Click(); });

  moveSizeLoop = [this](int hitCode, QPoint pressGlobal) {
    runMoveSizeLoop(this, static_cast<HitCode>(hitCode), pressGlobal);
  };
  resize(toPixels(kDefaultWidth), toPixels(kDefaultHeight));
}

Form1::~Form1() = default;

void Form1::publish(const std::function<std::shared_ptr<void>(
                        std::function<void(unsigned msg, std::uintptr_t wParam)>)>& publisher) {
  directoryEntry_ = publisher([this](unsigned msg, std::uintptr_t wParam) {
    if (msg == kWmKeyUp) {
      Form_KeyUp(static_cast<int>(wParam), 0);
    }
  });
}

void Form1::unload() {
  directoryEntry_.reset();
  timer1_.stop();
  if (control_->ReadyState() != 0) {
    control_->Pause();
  }
  hide();
}

double Form1::leftTwips() const {
  return toTwips(x());
}
double Form1::topTwips() const {
  return toTwips(y());
}
double Form1::widthTwips() const {
  return toTwips(width());
}
double Form1::heightTwips() const {
  return toTwips(height());
}
void Form1::moveTwips(double left, double top) {
  move(toPixels(left), toPixels(top));
}
void Form1::setGeometryTwips(double left, double top, double width, double height) {
  move(toPixels(left), toPixels(top));
  resize(toPixels(width), toPixels(height));
}

void Form1::Form_Activate() {
  if (form4_) {
    control_->setAutoStart(form4_->auto_start);
  }
  // An open medium keeps its picture: the control shows it itself, and activating the window
  // (a click on it) must not blank a playing or paused video.
  if (control_->ReadyState() == 0) {
    control_->setContainerVisible(false);
  }
  if (mW == 0) {
    mX = kDefaultLeft;
    mY = kDefaultTop;
    mW = kDefaultWidth;
    mH = kDefaultHeight;
  }
  setGeometryTwips(mX, mY, mW, mH);
}

void Form1::Form_Resize() {
  if (adjustingSize_) {
    return;
  }
  adjustingSize_ = true;
  if (widthTwips() < kMinimumSize) {
    resize(toPixels(kMinimumSize), height());
  }
  if (heightTwips() < kMinimumSize) {
    resize(width(), toPixels(kMinimumSize));
  }
  adjustingSize_ = false;
  control_->setHeight(static_cast<int>(heightTwips()));
  control_->setWidth(static_cast<int>(widthTwips()));
}

void Form1::Form_KeyUp(int keyCode, int) {
  if (keyCode == kQuitKey && form4_) {
    form4_->Picture1_Click();
  }
}

void Form1::startMoveSize(double x, double y) {
  const HitCode code = resizeZoneAt(x, y, widthTwips(), heightTwips());
  if (moveSizeLoop) {
    moveSizeLoop(code, mapToGlobal(QPoint(toPixels(x), toPixels(y))));
  }
}

void Form1::rememberGeometry() {
  mX = std::lround(leftTwips());
  mY = std::lround(topTwips());
  mW = std::lround(widthTwips());
  mH = std::lround(heightTwips());
}

void Form1::focusControlWindowIfVisible() {
  if (form4_ && form4_->isVisible()) {
    form4_->takeFocus();
  }
}

void Form1::MediaPlayer1_MouseDown(int button, int, double x, double y) {
  if (form4_ && form4_->HaltCaution) {
    return;  // a file dialog of the control window is open
  }
  if (button == 1) {
    startMoveSize(x, y);
  }
  if (form4_ && form4_->move_also) {
    form4_->moveTwips(form4_->leftTwips() + leftTwips() - mX, form4_->topTwips() + topTwips() - mY);
    form4_->plX = std::lround(form4_->leftTwips());
    form4_->plY = std::lround(form4_->topTwips());
  }
  rememberGeometry();
  unloadPopupMenu();
  if (button == 2) {
    showPopupMenuAt(leftTwips() + x, topTwips() + y);
  } else {
    focusControlWindowIfVisible();
  }
}

void Form1::MediaPlayer1_MouseMove(int, int, double x, double y) {
  control_->setCursorType(resizeZoneAt(x, y, widthTwips(), heightTwips()) == HTCAPTION ? 0 : 1);
}

void Form1::Form_MouseDown(int, int, double x, double y) {
  startMoveSize(x, y);
  rememberGeometry();
  focusControlWindowIfVisible();
}

void Form1::Form_MouseMove(int, int, double x, double y) {
  const bool inZone = resizeZoneAt(x, y, widthTwips(), heightTwips()) != HTCAPTION;
  setCursor(inZone ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void Form1::MediaPlayer1_PlayStateChange(int oldState, int newState) {
  if (oldState == 2 && newState == 0 && control_->Duration() == control_->CurrentPosition() &&
      nextPlaylistItem) {
    nextPlaylistItem();
  }
}

void Form1::Timer1_Timer() {
  if (control_->DisplaySize() == 3 && form4_ && form4_->isVisible()) {
    form4_->takeFocus();
  }
}

void Form1::i1_Click() {
  show();
  if (form4_) {
    form4_->show();
  }
  Form_Activate();
}

void Form1::i2_Click() {
  hide();
  if (form4_) {
    form4_->hide();
  }
}

void Form1::i3_Click() {
  if (form4_) {
    form4_->Picture1_Click();
  }
}

void Form1::unloadPopupMenu() {}
void Form1::showPopupMenuAt(double, double) {}

bool Form1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    Form_Activate();
  }
  return QWidget::event(event);
}

void Form1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void Form1::keyReleaseEvent(QKeyEvent* event) {
  Form_KeyUp(event->key(), shiftCode(event->modifiers()));
}

void Form1::mousePressEvent(QMouseEvent* event) {
  Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                 toTwips(event->position().x()), toTwips(event->position().y()));
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
  Form_MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                 toTwips(event->position().x()), toTwips(event->position().y()));
}

}  // namespace kvn::player
