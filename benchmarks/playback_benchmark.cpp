// Playback speed of the media player control against libmpv used on its own:
//   - first picture: from Open to the first drawn picture, against libmpv's own time from
//     loadfile to its first rendered frame on the same file (target: within 1.5 times);
//   - seeks: from setting CurrentPosition to the target frame on screen (target: under 50 ms).
// Usage: playback_benchmark [file]   (without a file a 10 s 320x240 AVI is generated)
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
#include <vector>

#include "platform/mediaplayer/libmpv_backend.h"
#include "platform/mediaplayer/media_player.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using kvn::mediaplayer::LibmpvBackend;
using kvn::mediaplayer::MediaPlayer;

constexpr int kRuns = 10;
constexpr int kSeeks = 40;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// libmpv alone: one core with a software render context that takes every picture as it comes,
// timed from loadfile (replacing the last file, as the control does) to the first picture
// rendered into memory.
class BareLibmpv {
 public:
  BareLibmpv() : image_(320, 240, QImage::Format_RGB32) {
    mpv_ = mpv_create();
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, const char*>>{{"config", "no"},
                                                          {"vo", "libmpv"},
                                                          {"ao", "null"},
                                                          {"hwdec", "no"},
                                                          {"idle", "yes"},
                                                          {"keep-open", "yes"},
                                                          {"pause", "yes"},
                                                          {"video-timing-offset", "0"}}) {
      mpv_set_option_string(mpv_, name, value);
    }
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

  double firstFrameMs(const std::string& file) {
    QElapsedTimer clock;
    clock.start();
    const char* load[] = {"loadfile", file.c_str(), "replace", nullptr};
    mpv_command(mpv_, load);
    bool started = false;
    while (clock.elapsed() < 10000) {
      mpv_event* event = mpv_wait_event(mpv_, 0.001);
      started = started || event->event_id == MPV_EVENT_START_FILE;
      if (update_.exchange(false) &&
          (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME)) {
        render();
        if (started) {
          return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
      }
    }
    return -1;
  }

 private:
  void render() {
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

  mpv_handle* mpv_ = nullptr;
  mpv_render_context* render_ = nullptr;
  std::atomic<bool> update_{false};
  QImage image_;
};

// Runs the event loop until `done` or 10 s.
template <typename Done>
bool spin(Done done) {
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > 10000) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  return true;
}

int frameOnScreen(MediaPlayer& player) {
  const QImage image = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
  return kvn::test::frameNumberAt(image.constBits(), image.width(), image.height(),
                                  static_cast<int>(image.bytesPerLine()));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  setlocale(LC_NUMERIC, "C");

  kvn::test::TempDir dir("kvn-bench");
  std::string file;
  if (argc > 1) {
    file = argv[1];
  } else {
    kvn::test::ClipSpec spec;
    spec.seconds = 10;
    file = (dir / "bench.avi").string();
    if (!kvn::test::makeClip(file, spec)) {
      std::fprintf(stderr, "could not make the clip (is ffmpeg installed?)\n");
      return 2;
    }
  }

  MediaPlayer player(std::make_unique<LibmpvBackend>(LibmpvBackend::Options{"null"}));
  player.resize(320, 240);
  player.show();
  player.setAutoStart(false);

  BareLibmpv bare;
  bare.firstFrameMs(file);  // warm-up, as the control's first open below
  player.Open(file);
  std::vector<double> own, ownReplacing, control;
  for (int run = 0; run < kRuns; ++run) {
    {
      BareLibmpv fresh;
      own.push_back(fresh.firstFrameMs(file));
    }
    ownReplacing.push_back(bare.firstFrameMs(file));

    int pictures = 0;
    auto connection = QObject::connect(&player, &MediaPlayer::pictureChanged, [&] { ++pictures; });
    QElapsedTimer clock;
    clock.start();
    player.Open(file);
    if (!player.isOpen() || !spin([&] { return pictures > 0; })) {
      std::fprintf(stderr, "the control did not show %s: %s\n", file.c_str(),
                   player.lastError().c_str());
      return 2;
    }
    player.repaint();
    control.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    QObject::disconnect(connection);
  }

  const double fps = std::max(1.0, player.mediumInfo().frameRate);
  const bool numbered = argc <= 1;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> target(0.0, std::max(0.0, player.Duration() - 0.5));
  std::vector<double> seeks;
  for (int i = 0; i < kSeeks; ++i) {
    const int frame = static_cast<int>(target(random) * fps);
    const double at = frame / fps;
    int pictures = 0;
    auto connection = QObject::connect(&player, &MediaPlayer::pictureChanged, [&] { ++pictures; });
    QElapsedTimer clock;
    clock.start();
    player.setCurrentPosition(at);
    const bool shown = spin([&] {
      return pictures > 0 && (!numbered || std::abs(frameOnScreen(player) - frame) <= 1);
    });
    seeks.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    QObject::disconnect(connection);
    if (!shown) {
      std::fprintf(stderr, "seek to %.3f s never showed frame %d\n", at, frame);
    }
  }

  // The faster of libmpv's two ways is the reference.
  const double ownMedian = std::min(median(own), median(ownReplacing));
  const double controlMedian = median(control);
  const double seekMedian = median(seeks);
  const double seekWorst = *std::max_element(seeks.begin(), seeks.end());
  const bool firstOk = controlMedian <= 1.5 * ownMedian;
  const bool seekOk = seekMedian < 50;
  std::printf("file: %s\n", file.c_str());
  std::printf("libmpv alone: first picture %.1f ms on a new core, %.1f ms replacing a file\n",
              median(own), median(ownReplacing));
  std::printf("first picture: libmpv %.1f ms, control %.1f ms (median of %d), ratio %.2f: %s\n",
              ownMedian, controlMedian, kRuns, controlMedian / ownMedian,
              firstOk ? "within 1.5x" : "SLOWER than 1.5x");
  std::printf("seeks: median %.1f ms, worst %.1f ms (%d seeks): %s\n", seekMedian, seekWorst,
              kSeeks, seekOk ? "under 50 ms" : "NOT under 50 ms");
  return firstOk && seekOk ? 0 : 1;
}
