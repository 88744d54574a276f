#pragma once
// LibmpvBackend: real playback on libmpv. The core is created once with the backend (about
// 30 ms) and plays one medium after another. Video is drawn by libmpv's software renderer into
// the image the control hands to renderFrame(), so a window grab shows the real picture and
// nothing depends on a native window. libmpv's callbacks run on its own threads and only post
// to the creating (GUI) thread; no libmpv type leaves libmpv_backend.cpp.
//
// The audio output is Options::audioOutput, else the environment variable
// KORVANE_AUDIO_OUTPUT, else libmpv's default (falling back to no sound when no device opens).
// Tests pass "null" so that they need no audio device.
#include <memory>
#include <span>
#include <string>

#include "platform/mediaplayer/playback_backend.h"

namespace kvn::mediaplayer {

// The options the backend starts libmpv with, its audio output aside: no user configuration,
// scripts, on-screen controller or terminal, pictures drawn by the caller, exact seeks. A
// measurement of libmpv on its own starts it with these, so both sides do the same work.
struct LibmpvSetting {
  const char* name;
  const char* value;
};
std::span<const LibmpvSetting> libmpvSettings();

class LibmpvBackend : public PlaybackBackend {
 public:
  struct Options {
    std::string audioOutput;
  };

  LibmpvBackend();
  explicit LibmpvBackend(const Options& options);
  ~LibmpvBackend() override;
  LibmpvBackend(const LibmpvBackend&) = delete;
  LibmpvBackend& operator=(const LibmpvBackend&) = delete;

  // False when libmpv could not be started; every open then fails.
  bool isUsable() const;

  void setListener(PlaybackListener* listener) override;
  bool open(const std::string& path, bool paused, std::string* error) override;
  void close() override;
  bool isOpen() const override;
  MediumInfo info() const override;
  void play() override;
  void pause() override;
  void seek(double seconds) override;
  double position() const override;
  void setVolume(int hundredthsOfDecibel, bool muted) override;
  void setSpeed(double speed) override;
  bool renderFrame(QImage& target) override;

  // The engine's own settings as it last reported them (it takes settings asynchronously).
  double engineVolume() const;  // libmpv's 0..100 scale
  bool engineMuted() const;
  double engineSpeed() const;
  bool enginePaused() const;

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kvn::mediaplayer
