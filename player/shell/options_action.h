#pragma once
// The control window's options action (Form4::Picture10_Click): pause a medium that plays, show
// the options dialog modally, then, however the dialog closed ("Apply", "Cancel" or from
// outside), read options.cfg again and apply it to the running player: both player windows
// top-most or not, the full-screen, auto-start and move-along members, the schedule, the media
// player control's AutoStart, and start with the desktop session, which one short-lived media
// writer brings into the registry (the value KvnRun holds the player's hidden start command, or
// empty text). The action does not resume playback it paused; its only message says that the
// start at login could not be changed (the writer could not be started, or a call failed).
#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/form.h"
#include "player/media_writer/writer_session.h"
#include "player/shell/control_settings.h"
#include "player/shell/form2.h"

namespace kvn::player {

// The command the session starts the player with: its program file (in double quotes when it
// holds a blank) and "/START", so that it starts hidden.
std::string sessionStartCommand(const std::filesystem::path& programFile);

// Makes a new writer in `media_writer` and sets (or empties) the start-with-session value
// through it, then ends the writer process. False when the writer could not be created or a
// call failed.
bool applyStartWithSession(WriterSession& media_writer, bool on,
                           const std::filesystem::path& programFile);

// What the action works on: the control window's side of it.
struct OptionsActionTarget {
  Form2Setup dialog;  // program folder, program file, control window, goskin, load_keys
  forms::Form* videoWindow = nullptr;
  forms::Form* controlWindow = nullptr;
  std::function<bool()> bPause;            // the control window's bPause
  std::function<void()> Picture9_Click;    // the Pause button's action
  std::function<void(bool)> setAutoStart;  // the media player control's AutoStart
  WriterSession* media_writer = nullptr;   // kept until the next registry action replaces it
};

// Runs the whole action; returns what it applied, for the caller to keep in its members.
ControlSettings runOptionsAction(OptionsActionTarget& target);

class Form1;
class Form4;
// The action on the player's own windows: also sets the control window's public members
// (control_at_fullscreen, auto_start, auto_fullscreen, move_also); the schedule in the result is
// the control window's to keep.
ControlSettings runOptionsAction(Form4& form4, Form1& form1);

}  // namespace kvn::player
