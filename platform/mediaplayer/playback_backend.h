#pragma once
// PlaybackBackend: what the media player control needs from a playback engine. The control keeps
// the play state, the volume and rate it was given and the end-of-medium rules; a backend only
// loads, plays, pauses, seeks and draws. Two backends exist: LibmpvBackend (real playback) and
// FakeBackend (a clock that tests advance).
//
// Contract:
// - All calls and all listener calls happen on the thread that created the backend (the GUI
//   thread); a backend posts work from its own threads back to it.
// - open() is synchronous: it returns once the medium is loaded (paused or playing as asked) or
//   has failed; on failure nothing is open and `error` says why.
// - The listener hears of the natural end of the medium (playback stops there), of a new picture
//   to draw, and of a finished seek.
// - renderFrame() draws the current picture scaled into the whole image (keeping the aspect
//   ratio, black around it) and returns false when there is no picture.
#include <QImage>
#include <string>

namespace kvn::mediaplayer {

// What is known about the open medium; zero or empty where unknown.
struct MediumInfo {
  double duration = 0;  // seconds
  std::string format;   // container
  std::string videoCodec;
  int width = 0;
  int height = 0;
  double frameRate = 0;
  double videoBitRate = 0;  // bits per second
  std::string audioCodec;
  int sampleRate = 0;
  int channels = 0;
  double audioBitRate = 0;  // bits per second
  bool hasVideo() const { return width > 0 && height > 0; }
};

class PlaybackListener {
 public:
  virtual ~PlaybackListener() = default;
  virtual void endOfMedium() = 0;
  virtual void frameReady() = 0;
  virtual void seekFinished() = 0;
};

class PlaybackBackend {
 public:
  virtual ~PlaybackBackend() = default;

  virtual void setListener(PlaybackListener* listener) = 0;

  // Loads `path`, replacing any open medium; paused shows the first picture without playing.
  virtual bool open(const std::string& path, bool paused, std::string* error) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual MediumInfo info() const = 0;

  virtual void play() = 0;
  virtual void pause() = 0;
  // Seeks exactly to `seconds`; the position reads the target until the listener hears
  // seekFinished.
  virtual void seek(double seconds) = 0;
  // Media time of the shown picture, seconds.
  virtual double position() const = 0;

  // Gain in hundredths of a decibel (0 unchanged); `muted` silences.
  virtual void setVolume(int hundredthsOfDecibel, bool muted) = 0;
  // Media seconds per second of real time.
  virtual void setSpeed(double speed) = 0;

  virtual bool renderFrame(QImage& target) = 0;
};

}  // namespace kvn::mediaplayer
