#pragma once
// Form1: the player's video window. A borderless black window without a title that hosts the
// media player control MediaPlayer1 and keeps it at its own size. A press drags it, or resizes it
// from its right edge, bottom edge or corner (resize_zone.h), through the window's move and size
// loop; it is never smaller than 400 x 400 twips. It remembers its geometry in mX, mY, mW, mH
// (twips) for the control window to save, asks the control window for the next playlist item
// when a medium ends by itself, keeps the control window focused during full screen (Timer1,
// 500 ms), carries the tray menu `med`, and quits the player on key code 232.
#include <functional>
#include <memory>

#include "platform/forms/form.h"
#include "platform/forms/hosted_widget.h"
#include "platform/forms/menu.h"
#include "platform/forms/timer.h"
#include "platform/mediaplayer/media_player.h"

namespace kvn::player {

class Form4;
class Form5;
class Form6;

class Form1 : public forms::Form {
 public:
  // The video window creates its control once, on the given playback backend (libmpv when none
  // is given; tests pass a fake one).
  explicit Form1(std::unique_ptr<mediaplayer::PlaybackBackend> backend = nullptr);
  ~Form1() override;

  void setControlWindow(Form4* form4) { form4_ = form4; }
  mediaplayer::MediaPlayer& MediaPlayer1() { return *player_; }

  // Remembered geometry, twips; 0 until set.
  long mX = 0, mY = 0, mW = 0, mH = 0;
  // A remembered place at which the window would show on no screen becomes the design place.
  void keepRememberedPlaceOnScreen();

  // Handlers.
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_KeyUp(int& KeyCode, int Shift) override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  void Form_Unload(int& Cancel) override;
  void MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y);
  void MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y);
  void MediaPlayer1_PlayStateChange(int OldState, int NewState);
  void Timer1_Timer();
  void i1_Click();
  void i2_Click();
  void i3_Click();

  // The end of a medium asks the control window for the next playlist item.
  std::function<void()> nextPlaylistItem;

  // The player's pop-up menu window (the right button); it comes with its own work, so these
  // do nothing yet.
  void unloadPopupMenu();
  void showPopupMenuAt(float left, float top);

  // Controls.
  forms::TimerControl Timer1{*this, "Timer1"};
  forms::Menu med{*this, "med", "med"};
  forms::Menu i1{med, "i1", "Show"};
  forms::Menu i2{med, "i2", "Hide"};
  forms::Menu i3{med, "i3", "Close"};

 private:
  void startMoveSize(float x, float y);
  void rememberGeometry();
  void focusControlWindowIfVisible();

  Form4* form4_ = nullptr;
  std::unique_ptr<Form5> popup_menu_;           // the pop-up menu shown last
  std::unique_ptr<Form6> play_rate_;            // the play rate dialog the menu opened last
  mediaplayer::MediaPlayer* player_ = nullptr;  // owned by its hosting control
  std::unique_ptr<forms::HostedWidget> host_;
  bool adjustingSize_ = false;
};

}  // namespace kvn::player
