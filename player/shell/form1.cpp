#include "player/shell/form1.h"

#include <cmath>

#include "platform/forms/move_size_loop.h"
#include "platform/forms/screens.h"
#include "platform/forms/window_messages.h"
#include "player/shell/form4.h"
#include "player/shell/form5.h"
#include "player/shell/main_app.h"
#include "player/shell/resize_zone.h"
#include "player/shell/window_reach.h"

namespace kvn::player {
namespace {

constexpr long kDefaultLeft = 3090;
constexpr long kDefaultTop = 1005;
constexpr long kDefaultWidth = 5160;
constexpr long kDefaultHeight = 3855;
constexpr float kMinimumSize = 400;

}  // namespace

Form1::Form1(std::unique_ptr<mediaplayer::PlaybackBackend> backend) : Form("Form1") {
  setBorderStyle(forms::vbBSNone);
  setCaption("");
  setBackColor(forms::RGB(0, 0, 0));
  setClientSize(static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight));

  player_ =
      backend ? new mediaplayer::MediaPlayer(std::move(backend)) : new mediaplayer::MediaPlayer();
  host_ = std::make_unique<forms::HostedWidget>(*this, "MediaPlayer1", player_);
  host_->Move(0, 0, Width(), Height());
  QObject::connect(player_, &mediaplayer::MediaPlayer::MouseDown, player_,
                   [this](int b, int s, float x, float y) { MediaPlayer1_MouseDown(b, s, x, y); });
  QObject::connect(player_, &mediaplayer::MediaPlayer::MouseMove, player_,
                   [this](int b, int s, float x, float y) { MediaPlayer1_MouseMove(b, s, x, y); });
  QObject::connect(
      player_, &mediaplayer::MediaPlayer::PlayStateChange, player_,
      [this](int oldState, int newState) { MediaPlayer1_PlayStateChange(oldState, newState); });
  nextPlaylistItem = [this] {
    if (form4_) {
      form4_->next_playlist_item();
    }
  };

  Timer1.setInterval(500);
  Timer1.Timer = [this] { Timer1_Timer(); };
  i1.Click = [this] { i1_Click(); };
  i2.Click = [this] { i2_Click(); };
  i3.Click = [this] { i3_Click(); };
}

Form1::~Form1() = default;

void Form1::Form_Activate() {
  if (form4_) {
    player_->setAutoStart(form4_->auto_start);
  }
  // An open medium keeps its picture: the control shows it itself, and activating the window
  // (a click on it) must not blank a playing or paused video.
  if (player_->ReadyState() == 0) {
    player_->setContainerVisible(false);
  }
  if (mW == 0) {
    mX = kDefaultLeft;
    mY = kDefaultTop;
    mW = kDefaultWidth;
    mH = kDefaultHeight;
  }
  keepRememberedPlaceOnScreen();
  Move(static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(mW),
       static_cast<float>(mH));
}

void Form1::keepRememberedPlaceOnScreen() {
  const float width = mW > 0 ? static_cast<float>(mW) : Width();
  const float height = mH > 0 ? static_cast<float>(mH) : Height();
  if (!forms::onAvailableScreens(static_cast<float>(mX), static_cast<float>(mY), width, height)) {
    mX = kDefaultLeft;
    mY = kDefaultTop;
  }
}

void Form1::Form_Resize() {
  if (adjustingSize_) {
    return;
  }
  adjustingSize_ = true;
  if (Width() < kMinimumSize) {
    setWidth(kMinimumSize);
  }
  if (Height() < kMinimumSize) {
    setHeight(kMinimumSize);
  }
  adjustingSize_ = false;
  player_->setHeight(static_cast<int>(Height()));
  player_->setWidth(static_cast<int>(Width()));
  host_->Move(0, 0, Width(), Height());
}

void Form1::Form_KeyUp(int& KeyCode, int) {
  if (KeyCode == kQuitKey && form4_) {
    form4_->Picture1_Click();
  }
}

void Form1::Form_Unload(int&) {
  if (player_->ReadyState() != 0) {
    player_->Pause();  // an unloaded video window plays nothing
  }
}

void Form1::startMoveSize(float x, float y) {
  const HitCode code = resizeZoneAt(x, y, Width(), Height());
  ReleaseCapture();
  // The window's move and size loop, from the point of the press: the player control fills the
  // window, so its coordinates are the window's.
  const QSize before = window()->size();
  forms::runMoveSizeLoop(
      *window(), code,
      window()->mapToGlobal(QPointF(x / forms::kTwipsPerPixel, y / forms::kTwipsPerPixel)));
  if (window()->size() != before) {
    Form_Resize();
  }
}

void Form1::rememberGeometry() {
  mX = std::lround(Left());
  mY = std::lround(Top());
  mW = std::lround(Width());
  mH = std::lround(Height());
}

void Form1::focusControlWindowIfVisible() {
  if (form4_ && form4_->Visible()) {
    form4_->SetFocus();
  }
}

void Form1::MediaPlayer1_MouseDown(int Button, int, float X, float Y) {
  if (form4_ && form4_->HaltCaution) {
    return;  // a file dialog of the control window is open
  }
  if (Button == forms::vbLeftButton) {
    startMoveSize(X, Y);
  }
  if (form4_ && form4_->move_also) {
    form4_->Move(form4_->Left() + Left() - static_cast<float>(mX),
                 form4_->Top() + Top() - static_cast<float>(mY));
    form4_->plX = std::lround(form4_->Left());
    form4_->plY = std::lround(form4_->Top());
  }
  rememberGeometry();
  unloadPopupMenu();
  if (Button == forms::vbRightButton) {
    showPopupMenuAt(Left() + X, Top() + Y);
  } else {
    focusControlWindowIfVisible();
  }
}

void Form1::MediaPlayer1_MouseMove(int, int, float X, float Y) {
  player_->setCursorType(resizeZoneAt(X, Y, Width(), Height()) == HTCAPTION ? 0 : 1);
}

void Form1::Form_MouseDown(int, int, float X, float Y) {
  startMoveSize(X, Y);
  rememberGeometry();
  focusControlWindowIfVisible();
}

void Form1::Form_MouseMove(int, int, float X, float Y) {
  const bool inZone = resizeZoneAt(X, Y, Width(), Height()) != HTCAPTION;
  setMousePointer(inZone ? forms::vbSizeAll : forms::vbArrow);
}

void Form1::MediaPlayer1_PlayStateChange(int OldState, int NewState) {
  if (OldState == 2 && NewState == 0 && player_->Duration() == player_->CurrentPosition() &&
      nextPlaylistItem) {
    nextPlaylistItem();
  }
}

void Form1::Timer1_Timer() {
  if (player_->DisplaySize() == 3 && form4_ && form4_->Visible()) {
    form4_->SetFocus();
  }
}

void Form1::i1_Click() {
  showRestored(*this);
  if (form4_) {
    showRestored(*form4_);
  }
  Form_Activate();
}

void Form1::i2_Click() {
  hideOrMinimise(*this);
  if (form4_) {
    hideOrMinimise(*form4_);
  }
}

void Form1::i3_Click() {
  if (form4_) {
    form4_->Picture1_Click();
  }
}

void Form1::unloadPopupMenu() {
  if (popup_menu_ && popup_menu_->Loaded()) {
    popup_menu_->Unload();
  }
}

void Form1::showPopupMenuAt(float left, float top) {
  if (!form4_) {
    return;
  }
  popup_menu_ = std::make_unique<Form5>(*this, *form4_, play_rate_);
  popup_menu_->Load();
  popup_menu_->Move(left, top);
  popup_menu_->setTopMost(true);
  popup_menu_->Show();
  popup_menu_->SetFocus();
}

}  // namespace kvn::player
