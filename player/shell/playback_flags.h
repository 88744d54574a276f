#pragma once
// The control window's four playback flags and how each transport operation changes them.
// The operations here only decide; the control window carries out what they return on the
// media player control. A medium counts as open when the control's member 1061 reads non-zero
// and its FileName is not "".
namespace kvn::player {

struct PlaybackFlags {
  bool playing = false;       // the user started playback and did not pause or stop it
  bool stopped = false;       // Stop was the last state change
  bool bPause = false;        // playback is paused
  bool just_started = false;  // playback was just started or resumed (read by the time display)

  bool operator==(const PlaybackFlags&) const = default;
};

// Play: always sets the three flags; true when the medium must be started (it is open).
bool playStep(PlaybackFlags& flags, bool mediumOpen);
// Stop: true when it acts (playing, not paused, open); the caller then pauses the medium,
// hides the picture, seeks to 0 and puts the position thumb back.
bool stopStep(PlaybackFlags& flags, bool mediumOpen);

enum class PauseAction { none, pause, resume };
// Pause and resume.
PauseAction pauseStep(PlaybackFlags& flags, bool mediumOpen);

// Open, after the dialog: a file accepted clears bPause and plays (playStep); in every case,
// also when cancelled or rejected, playing ends True.
void openEndStep(PlaybackFlags& flags);

}  // namespace kvn::player
