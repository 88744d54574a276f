// The control window's key bindings: loading them from the options, and the commands keys run.
#include "player/shell/form4.h"

#include "player/records/options_record.h"
#include "player/shell/form1.h"
#include "player/shell/key_bindings.h"
#include "player/shell/main_app.h"
#include "player/shell/slider_math.h"

namespace kvn::player {

void Form4::load_keys() {
  seek_step = 1;
  const OptionsFile options(settingsFolder() / "options.cfg");
  if (options.isEmpty()) {
    return;
  }
  seek_step_text = options.text(opt_seek_step);
  seek_step = static_cast<int>(*options.number(opt_seek_step));
  for (int j = 0; j < kKeyBindingCount; ++j) {
    key_codes[j] = options.text(optKeyCode(j));
    key_modifiers[j] = options.text(optKeyShift(j));
  }
}

void Form4::Form_KeyDown(int& KeyCode, int Shift) {
  // One press may run several commands: every matching binding runs, the lower number first.
  for (int j = 0; j < kBindingCount; ++j) {
    if (bindingMatches(key_codes[j], key_modifiers[j], KeyCode, Shift)) {
      runBinding(j);
      if (!Loaded()) {
        return;  // a command ended the player
      }
    }
  }
  if (isLeaveKey(KeyCode, Shift)) {
    mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
    if (player.DisplaySize() == 3) {
      player.setDisplaySize(0);
      // Full screen may have hidden the video window; the picture returns to it, so it shows.
      if (!form1_.Visible()) {
        form1_.Show();
      }
      takeFocus();
    } else {
      Unload();
      form1_.Unload();
    }
  }
}

void Form4::runBinding(int j) {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  switch (static_cast<BoundCommand>(j)) {
    case BoundCommand::begin_mark:
      Command1_Click();
      break;
    case BoundCommand::end_mark:
      Command2_Click();
      break;
    case BoundCommand::play:
      Picture7_Click();
      break;
    case BoundCommand::stop:
      Picture8_Click();
      break;
    case BoundCommand::pause:
      Picture9_Click();
      break;
    case BoundCommand::open:
      Picture11_Click();
      break;
    case BoundCommand::add_files:
      add_files_Click();
      break;
    case BoundCommand::full_screen:
      player.setDisplaySize(3);
      takeFocus();
      if (control_at_fullscreen) {
        setTopMost(true);
        form1_.Hide();
        Show();
      }
      break;
    case BoundCommand::seek_back:
      // No jump to the start: a step that would reach 0 or before does nothing.
      if (player.CurrentPosition() - seek_step > 0) {
        player.setCurrentPosition(player.CurrentPosition() - seek_step);
      }
      break;
    case BoundCommand::seek_forward:
      if (player.Duration() > player.CurrentPosition() + seek_step) {
        player.setCurrentPosition(player.CurrentPosition() + seek_step);
      }
      break;
  }
}

void Form4::Form_KeyUp(int& KeyCode, int) {
  if (KeyCode == kQuitKey) {
    Picture1_Click();
  }
}

void Form4::applyKnobVolume() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  player.setVolume(static_cast<int>(
      volumeForKnobTop(Picture13.Top(), Line13.Y1(), Line13.Y2(), Picture13.Height())));
  if (player.Volume() == kKnobBottomVolume) {
    player.setVolume(static_cast<int>(kSilentVolume));
  }
}

void Form4::takeFocus() {
  if (Visible()) {
    SetFocus();
  }
}

}  // namespace kvn::player
