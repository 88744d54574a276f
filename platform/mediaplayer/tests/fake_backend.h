#pragma once
// FakeBackend: a playback backend without media files or threads, for tests of the windows that
// drive the media player control. It knows only the media added to it and plays them on a clock
// that the test moves forward:
//
//   auto backend = std::make_unique<kvn::mediaplayer::FakeBackend>();
//   auto* fake = backend.get();
//   fake->addMedium("/clips/a.avi", {.duration = 3.0});
//   kvn::mediaplayer::MediaPlayer player(std::move(backend));
//   player.Open("/clips/a.avi");          // AutoStart is true: it plays
//   fake->advance(1.0);                   // one second of playback: CurrentPosition() == 1.0
//   fake->advance(5.0);                   // runs to the end: PlayStateChange(2, 0), at Duration
//
// advance() moves media time by real seconds times the speed while playing, and reports the end
// of the medium at once, on the calling thread. Opening a path that was not added fails with
// "file not found" (or failOpen's text). The picture of a medium with video is a flat grey
// area of its aspect ratio on black.
#include <map>
#include <string>

#include "platform/mediaplayer/playback_backend.h"

namespace kvn::mediaplayer {

class FakeBackend : public PlaybackBackend {
 public:
  void addMedium(const std::string& path, const MediumInfo& info);
  // Opening `path` fails with `error` (an unreadable file).
  void failOpen(const std::string& path, const std::string& error);
  // Real seconds pass; a playing medium moves on by seconds * speed and may reach its end.
  void advance(double seconds);

  bool isPlaying() const { return open_ && !paused_; }
  int volume() const { return volume_; }
  bool muted() const { return muted_; }
  double speed() const { return speed_; }
  const std::string& openPath() const { return path_; }
  int openCount() const { return openCount_; }

  void setListener(PlaybackListener* listener) override { listener_ = listener; }
  bool open(const std::string& path, bool paused, std::string* error) override;
  void close() override;
  bool isOpen() const override { return open_; }
  MediumInfo info() const override { return open_ ? info_ : MediumInfo{}; }
  void play() override;
  void pause() override;
  void seek(double seconds) override;
  double position() const override { return position_; }
  void setVolume(int hundredthsOfDecibel, bool muted) override;
  void setSpeed(double speed) override { speed_ = speed; }
  bool renderFrame(QImage& target) override;

 private:
  std::map<std::string, MediumInfo> media_;
  std::map<std::string, std::string> failures_;
  PlaybackListener* listener_ = nullptr;
  bool open_ = false;
  bool paused_ = true;
  bool ended_ = false;
  std::string path_;
  MediumInfo info_;
  double position_ = 0;
  int volume_ = 0;
  bool muted_ = false;
  double speed_ = 1;
  int openCount_ = 0;
};

}  // namespace kvn::mediaplayer
