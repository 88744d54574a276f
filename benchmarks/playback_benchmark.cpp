// Playback speed of the media player control against libmpv used on its own with the control's
// own settings (no configuration, no scripts, no on-screen controller, null audio, software
// rendering into a picture of the control's size), the two in turn on each file:
//   - first picture: from Open (the control) or loadfile replacing the last file (libmpv) to the
//     first picture drawn; target: within 1.2 times libmpv's own time;
//   - seeks: from setting CurrentPosition (the control) or an exact seek (libmpv) to the target
//     frame drawn; libmpv's figure is the baseline beside the control's; target: within 1.2
//     times, and the line says whether the control's median stays under 50 ms.
// Each ratio is taken pair by pair and printed with its minimum and median.
// Usage: playback_benchmark [file ...]   (without files: a 1080p H.264 MP4, a 640x360 H.264 MP4
// and a 320x240 MPEG-4 AVI are generated)
#include <locale.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/paired_runs.h"
#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/media_player.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using kvn::bench::inTurn;
using kvn::bench::median;
using kvn::bench::minimum;
using kvn::mediaplayer::LibmpvBackend;
using kvn::mediaplayer::MediaPlayer;

constexpr int kRuns = 20;
constexpr int kSeeks = 30;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr qint64 kLimitMs = 10000;

double millisecondsOf(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// libmpv alone: one core with the settings the control gives its own, and a software render
// context that draws every picture as it comes into a picture of the control's size.
class BareLibmpv {
 public:
  BareLibmpv() : image_(kWidth, kHeight, QImage::Format_RGB32) {
    mpv_ = mpv_create();
    // The control's own settings, with the null audio output it is given.
    for (const auto& setting : kvn::mediaplayer::libmpvSettings())
      mpv_set_option_string(mpv_, setting.name, setting.value);
    mpv_set_option_string(mpv_, "ao", "null");
    mpv_initialize(mpv_);
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param create[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_create(&render_, mpv_, create);
    mpv_render_context_set_update_callback(
        render_, [](void* self) { static_cast<BareLibmpv*>(self)->update_ = true; }, this);
  }
  ~BareLibmpv() {
    mpv_render_context_set_update_callback(render_, nullptr, nullptr);
    mpv_render_context_free(render_);
    mpv_terminate_destroy(mpv_);
  }
  BareLibmpv(const BareLibmpv&) = delete;
  BareLibmpv& operator=(const BareLibmpv&) = delete;

  // Loads the file in place of the last one; ms to its first picture drawn (showing frame 0
  // when `numbered`), -1 when none came.
  double firstPictureMs(const std::string& file, bool numbered) {
    QElapsedTimer clock;
    clock.start();
    const char* load[] = {"loadfile", file.c_str(), "replace", nullptr};
    mpv_command(mpv_, load);
    return drawnAfter(MPV_EVENT_FILE_LOADED, clock, numbered ? 0 : -1) ? millisecondsOf(clock) : -1;
  }

  // Seeks exactly to `seconds`; ms until a picture showing `frame` is drawn (any picture when
  // frame < 0), -1 when none came.
  double seekMs(double seconds, int frame) {
    QElapsedTimer clock;
    clock.start();
    const std::string at = std::to_string(seconds);
    const char* seek[] = {"seek", at.c_str(), "absolute+exact", nullptr};
    mpv_command(mpv_, seek);
    return drawnAfter(MPV_EVENT_PLAYBACK_RESTART, clock, frame) ? millisecondsOf(clock) : -1;
  }

  double duration() {
    double d = 0;
    mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &d);
    return d;
  }

 private:
  // Draws the pictures as they come until `event` has come and the picture drawn shows `frame`
  // (any picture drawn after the event when frame < 0).
  bool drawnAfter(mpv_event_id event, const QElapsedTimer& clock, int frame) {
    bool seen = false;
    bool shown = false;
    while (clock.elapsed() < kLimitMs) {
      mpv_event* e = mpv_wait_event(mpv_, 0.001);
      seen = seen || e->event_id == event;
      if (update_.exchange(false) &&
          (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) {
        draw();
        shown = frame < 0 ? seen : std::abs(shownFrame() - frame) <= 1;
      }
      if (seen && shown)
        return true;
    }
    return false;
  }

  void draw() {
    int size[2] = {image_.width(), image_.height()};
    char format[] = "bgr0";
    size_t stride = static_cast<size_t>(image_.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image_.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render_, params);
  }

  int shownFrame() const {
    return kvn::test::frameNumberAt(image_.constBits(), image_.width(), image_.height(),
                                    static_cast<int>(image_.bytesPerLine()));
  }

  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::atomic<bool> update_{false};
  QImage image_;
};

// Runs the event loop until `done` or the time limit.
template <typename Done>
bool spin(Done done) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > kLimitMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

int frameOnScreen(MediaPlayer& player) {
  const QImage image = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
  return kvn::test::frameNumberAt(image.constBits(), image.width(), image.height(),
                                  static_cast<int>(image.bytesPerLine()));
}

// Times `start` to the control's picture showing `frame` (any new picture when frame < 0): the
// time the picture arrived, the look at what it shows not counted; -1 when none came.
template <typename Start>
double controlPictureMs(MediaPlayer& player, int frame, Start start) {
  QElapsedTimer clock;
  double arrived = -1;  // the last picture's time, until it is looked at
  auto connection = QObject::connect(&player, &MediaPlayer::pictureChanged,
                                     [&] { arrived = millisecondsOf(clock); });
  clock.start();
  const bool started = start();
  double shownAt = -1;
  const bool shown = started && spin([&] {
                       if (arrived < 0)
                         return false;
                       const double at = arrived;
                       arrived = -1;
                       if (frame >= 0 && std::abs(frameOnScreen(player) - frame) > 1)
                         return false;
                       shownAt = at;
                       return true;
                     });
  QObject::disconnect(connection);
  return shown ? shownAt : -1;
}

// The control: ms from Open to its first picture (showing frame 0 when `numbered`).
double controlFirstPictureMs(MediaPlayer& player, const std::string& file, bool numbered) {
  return controlPictureMs(player, numbered ? 0 : -1, [&] {
    player.Open(file);
    return player.isOpen();
  });
}

// The control: ms from setting CurrentPosition to the frame on screen.
double controlSeekMs(MediaPlayer& player, double seconds, int frame) {
  return controlPictureMs(player, frame, [&] {
    player.setCurrentPosition(seconds);
    return true;
  });
}

struct Pairs {
  std::vector<double> bare, control, ratios;
  bool complete = true;
  void add(double b, double c) {
    complete = complete && b > 0 && c > 0;
    if (b <= 0 || c <= 0)
      return;
    bare.push_back(b);
    control.push_back(c);
    ratios.push_back(c / b);
  }
};

void printPairs(const char* what, const Pairs& p, const char* goal) {
  std::printf("  %-14s libmpv %7.1f ms  control %7.1f ms  ratio %.2f / %.2f (min / median)%s%s\n",
              what, median(p.bare), median(p.control), minimum(p.ratios), median(p.ratios), goal,
              p.complete ? "" : "  (a run showed NO picture)");
}

// Both sides on one file, in turn; whether the targets hold.
bool measure(const std::string& file, bool numbered) {
  MediaPlayer player(std::make_unique<LibmpvBackend>(LibmpvBackend::Options{"null"}));
  player.resize(kWidth, kHeight);
  player.show();
  player.setAutoStart(false);
  BareLibmpv bare;
  bare.firstPictureMs(file, numbered);  // warm-ups: both have opened the file once
  controlFirstPictureMs(player, file, numbered);
  const double fps = std::max(1.0, player.mediumInfo().frameRate);
  // Before each open both show a later frame, so the first picture is the new one's own.
  const double away = std::min(2.0, bare.duration() / 2);
  const int awayFrame = numbered ? static_cast<int>(away * fps) : -1;

  Pairs first;
  for (int run = 0; run < kRuns; ++run) {
    bare.seekMs(away, awayFrame);
    controlSeekMs(player, away, awayFrame);
    double b = 0, c = 0;
    inTurn(
        run, [&] { b = bare.firstPictureMs(file, numbered); },
        [&] { c = controlFirstPictureMs(player, file, numbered); });
    first.add(b, c);
  }

  std::mt19937 random(7);
  std::uniform_real_distribution<double> target(0.0, std::max(0.0, bare.duration() - 0.5));
  Pairs seeks;
  for (int i = 0; i < kSeeks; ++i) {
    const int frame = static_cast<int>(target(random) * fps);
    const double at = frame / fps;
    const int shown = numbered ? frame : -1;
    double b = 0, c = 0;
    inTurn(
        i, [&] { b = bare.seekMs(at, shown); }, [&] { c = controlSeekMs(player, at, shown); });
    seeks.add(b, c);
  }

  const bool firstMet = first.complete && median(first.ratios) <= 1.2;
  // Seeks are judged against libmpv's own on the same machine at the same moment; the control's
  // absolute median beside it says whether it stays under 50 ms here.
  const bool seekMet = seeks.complete && median(seeks.ratios) <= 1.2;
  std::printf("%s\n", file.c_str());
  printPairs("first picture", first, firstMet ? "  target 1.2: met" : "  target 1.2: MISSED");
  printPairs("seek", seeks,
             seekMet ? (median(seeks.control) < 50 ? "  target 1.2: met (under 50 ms)"
                                                   : "  target 1.2: met (50 ms or more)")
                     : "  target 1.2: MISSED");
  std::fflush(stdout);
  return firstMet && seekMet;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");

  kvn::test::TempDir dir("kvn-bench");
  std::vector<std::string> files(argv + 1, argv + argc);
  const bool numbered = files.empty();
  if (numbered) {
    const struct {
      const char* name;
      kvn::test::ClipSpec spec;
    } clips[] = {
        {"h264-1080p.mp4",
         {.seconds = 10,
          .width = 1920,
          .height = 1080,
          .videoCodec = "libx264",
          .audioCodec = "aac"}},
        {"h264-360p.mp4",
         {.seconds = 10,
          .width = 640,
          .height = 360,
          .videoCodec = "libx264",
          .audioCodec = "aac"}},
        {"mpeg4-240p.avi", {.seconds = 10}},
    };
    for (const auto& clip : clips) {
      files.push_back((dir / clip.name).string());
      if (!kvn::test::makeClip(files.back(), clip.spec)) {
        std::fprintf(stderr, "could not make %s (is ffmpeg installed?)\n", clip.name);
        return 2;
      }
    }
  }
  std::printf("%d first pictures and %d seeks a file, libmpv and the control in turn\n", kRuns,
              kSeeks);
  bool met = true;
  for (const std::string& file : files)
    met = measure(file, numbered) && met;
  return met ? 0 : 1;
}
