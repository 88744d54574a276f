#include "player/shell/playback_flags.h"

namespace kvn::player {

bool playStep(PlaybackFlags& flags, bool mediumOpen) {
  flags.playing = true;
  flags.stopped = false;
  flags.bPause = false;
  if (mediumOpen) {
    flags.just_started = true;
  }
  return mediumOpen;
}

bool stopStep(PlaybackFlags& flags, bool mediumOpen) {
  if (!(flags.playing && !flags.bPause && mediumOpen)) {
    return false;
  }
  flags.stopped = true;
  flags.playing = false;
  return true;
}

PauseAction pauseStep(PlaybackFlags& flags, bool mediumOpen) {
  if (flags.playing && !flags.stopped && mediumOpen) {
    flags.bPause = true;
    flags.playing = false;
    return PauseAction::pause;
  }
  if (!flags.playing && flags.bPause && mediumOpen) {
    flags.bPause = false;
    flags.playing = true;
    flags.just_started = true;
    return PauseAction::resume;
  }
  return PauseAction::none;
}

void openEndStep(PlaybackFlags& flags) {
  flags.playing = true;
}

}  // namespace kvn::player
