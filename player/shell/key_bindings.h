#pragma once
// The control window's key bindings: ten commands, each bound to a key code and at most one
// modifier, kept as the texts of options records 30 to 49. A modifier text is "0" none, "1" Shift,
// "2" Ctrl, "3" Alt; a press with two or three modifiers counts as "0".
#include <string>

namespace kvn::player {

// The ten bindable commands, in the order their bindings are checked.
enum class BoundCommand {
  begin_mark,
  end_mark,
  play,
  stop,
  pause,
  open,
  add_files,
  full_screen,
  seek_back,
  seek_forward,
};
inline constexpr int kBindingCount = 10;

// The modifier text of a press with this Shift mask (1 Shift, 2 Ctrl, 4 Alt).
std::string modifierTextOf(int shift);

// Whether a press matches a binding. A key code text that is empty or not a whole number matches
// no key.
bool bindingMatches(const std::string& keyCodeText, const std::string& modifierText, int keyCode,
                    int shift);

// The fixed quit keys: Esc, and Alt (alone) with F4.
bool isLeaveKey(int keyCode, int shift);

}  // namespace kvn::player
