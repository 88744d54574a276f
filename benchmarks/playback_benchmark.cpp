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

// libmpv alone: a core with a software render context, timed from loadfile to the first frame
// rendered into memory.
double libmpvFirstFrameMs(const std::string& file) {
  mpv_handle* mpv = mpv_create();
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, const char*>>{{"config", "no"},
                                                        {"vo", "libmpv"},
                                                        {"ao", "null"},
                                                        {"hwdec", "no"},
                                                        {"idle", "yes"},
                                                        {"keep-open", "yes"},
                                                        {"pause", "yes"},
                                                        {"video-timing-offset", "0"}}) {
    mpv_set_option_string(mpv, name, value);
  }
  mpv_initialize(mpv);
  char api[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param create[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv_render_context* render = nullptr;
  mpv_render_context_create(&render, mpv, create);
  static std::atomic<bool> frame;
  frame = false;
  mpv_render_context_set_update_callback(
      render, [](void*) { frame = true; }, nullptr);

  QImage image(320, 240, QImage::Format_RGB32);
  int size[2] = {image.width(), image.height()};
  char format[] = "bgr0";
  size_t stride = static_cast<size_t>(image.bytesPerLine());
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  QElapsedTimer clock;
  clock.start();
  const char* load[] = {"loadfile", file.c_str(), nullptr};
  mpv_command(mpv, load);
  double elapsed = -1;
  while (clock.elapsed() < 10000) {
    mpv_wait_event(mpv, 0.001);
    if (frame.exchange(false) && (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) {
      mpv_render_context_render(render, params);
      elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      break;
    }
  }
  mpv_render_context_set_update_callback(render, nullptr, nullptr);
  mpv_render_context_free(render);
  mpv_terminate_destroy(mpv);
  return elapsed;
}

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

  std::vector<double> own, control;
  for (int run = 0; run < kRuns; ++run) {
    own.push_back(libmpvFirstFrameMs(file));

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

  const double ownMedian = median(own);
  const double controlMedian = median(control);
  const double seekMedian = median(seeks);
  const double seekWorst = *std::max_element(seeks.begin(), seeks.end());
  const bool firstOk = controlMedian <= 1.5 * ownMedian;
  const bool seekOk = seekMedian < 50;
  std::printf("file: %s\n", file.c_str());
  std::printf("first picture: libmpv %.1f ms, control %.1f ms (median of %d), ratio %.2f: %s\n",
              ownMedian, controlMedian, kRuns, controlMedian / ownMedian,
              firstOk ? "within 1.5x" : "SLOWER than 1.5x");
  std::printf("seeks: median %.1f ms, worst %.1f ms (%d seeks): %s\n", seekMedian, seekWorst,
              kSeeks, seekOk ? "under 50 ms" : "NOT under 50 ms");
  return firstOk && seekOk ? 0 : 1;
}
