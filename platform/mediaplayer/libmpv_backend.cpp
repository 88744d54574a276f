#include "platform/mediaplayer/libmpv_backend.h"

#include <locale.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <stdlib.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

namespace kvn::mediaplayer {
namespace {

// How long open() and close() wait for libmpv before giving up.
constexpr std::chrono::seconds kLoadTimeout{20};

// Observed property ids.
constexpr uint64_t kEofReached = 1;

std::string audioOutputFor(const LibmpvBackend::Options& options) {
  if (!options.audioOutput.empty()) {
    return options.audioOutput;
  }
  if (const char* fromEnvironment = getenv("KORVANE_AUDIO_OUTPUT");
      fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  return {};
}

}  // namespace

struct LibmpvBackend::Engine {
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  // Receives the posts of libmpv's threads on the creating thread; destroyed last.
  QObject pump;
  PlaybackListener* listener = nullptr;
  std::atomic<bool> eventsPosted{false};
  std::atomic<bool> renderPosted{false};

  // State of the medium.
  bool loaded = false;
  bool pictureSeen = false;
  bool eofReached = false;
  std::optional<double> seekTarget;

  // Set while open() or close() waits for libmpv.
  bool loadFinished = false;
  bool loadFailed = false;
  bool fileEnded = false;
  std::string loadError;

  ~Engine() {
    if (render) {
      mpv_render_context_set_update_callback(render, nullptr, nullptr);
      mpv_render_context_free(render);
    }
    if (mpv) {
      mpv_set_wakeup_callback(mpv, nullptr, nullptr);
      mpv_terminate_destroy(mpv);
    }
  }

  static void onWakeup(void* self) {
    auto* engine = static_cast<Engine*>(self);
    if (!engine->eventsPosted.exchange(true)) {
      QMetaObject::invokeMethod(
          &engine->pump, [engine] { engine->drainEvents(); }, Qt::QueuedConnection);
    }
  }

  static void onRenderUpdate(void* self) {
    auto* engine = static_cast<Engine*>(self);
    if (!engine->renderPosted.exchange(true)) {
      QMetaObject::invokeMethod(
          &engine->pump, [engine] { engine->checkRender(); }, Qt::QueuedConnection);
    }
  }

  void drainEvents() {
    eventsPosted = false;
    while (mpv) {
      mpv_event* event = mpv_wait_event(mpv, 0);
      if (event->event_id == MPV_EVENT_NONE) {
        break;
      }
      handle(*event);
    }
  }

  void checkRender() {
    renderPosted = false;
    if (!render) {
      return;
    }
    if (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) {
      if (loaded) {
        pictureSeen = true;
      }
      if (listener) {
        listener->frameReady();
      }
    }
  }

  void handle(const mpv_event& event) {
    switch (event.event_id) {
      case MPV_EVENT_FILE_LOADED:
        loadFinished = true;
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        fileEnded = true;
        if (!loadFinished) {
          loadFailed = true;
          loadError = end->reason == MPV_END_FILE_REASON_ERROR ? mpv_error_string(end->error)
                                                               : "loading was stopped";
        }
        if (loaded) {
          // The medium went away under us (a read error in the middle): it ends here.
          loaded = false;
          if (listener) {
            listener->endOfMedium();
          }
        }
        break;
      }
      case MPV_EVENT_PLAYBACK_RESTART:
        if (seekTarget) {
          seekTarget.reset();
          if (listener && loaded) {
            listener->seekFinished();
          }
        }
        break;
      case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* change = static_cast<const mpv_event_property*>(event.data);
        if (event.reply_userdata == kEofReached && change->format == MPV_FORMAT_FLAG) {
          const bool reached = *static_cast<int*>(change->data) != 0;
          const bool newlyReached = reached && !eofReached;
          eofReached = reached;
          if (newlyReached && loaded && listener) {
            listener->endOfMedium();
          }
        }
        break;
      }
      default:
        break;
    }
  }

  // Handles events on this thread until `done` holds or the time runs out.
  bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kLoadTimeout;
    while (!done()) {
      const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return false;
      }
      mpv_event* event = mpv_wait_event(mpv, std::min(left.count(), 0.5));
      if (event->event_id != MPV_EVENT_NONE) {
        handle(*event);
      }
    }
    return true;
  }

  std::string stringProperty(const char* name) const {
    char* value = mpv_get_property_string(mpv, name);
    if (!value) {
      return {};
    }
    std::string copy = value;
    mpv_free(value);
    return copy;
  }

  double doubleProperty(const char* name) const {
    double value = 0;
    if (mpv_get_property(mpv, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value)) {
      return 0;
    }
    return value;
  }

  int64_t intProperty(const char* name) const {
    int64_t value = 0;
    if (mpv_get_property(mpv, name, MPV_FORMAT_INT64, &value) < 0) {
      return 0;
    }
    return value;
  }

  bool flagProperty(const char* name) const {
    int value = 0;
    if (mpv_get_property(mpv, name, MPV_FORMAT_FLAG, &value) < 0) {
      return false;
    }
    return value != 0;
  }

  void setFlag(const char* name, bool on) {
    int value = on ? 1 : 0;
    mpv_set_property(mpv, name, MPV_FORMAT_FLAG, &value);
  }

  void setDouble(const char* name, double value) {
    mpv_set_property(mpv, name, MPV_FORMAT_DOUBLE, &value);
  }
};

LibmpvBackend::LibmpvBackend() : LibmpvBackend(Options{}) {}

LibmpvBackend::LibmpvBackend(const Options& options) : engine_(std::make_unique<Engine>()) {
  // libmpv refuses to start when numbers are not written with a '.'.
  if (const char* numeric = setlocale(LC_NUMERIC, nullptr);
      numeric && std::strcmp(numeric, "C") != 0) {
    setlocale(LC_NUMERIC, "C");
  }
  mpv_handle* mpv = mpv_create();
  if (!mpv) {
    return;
  }
  const std::string audioOutput = audioOutputFor(options);
  struct Setting {
    const char* name;
    const char* value;
  };
  const Setting settings[] = {
      {"config", "no"},
      {"load-scripts", "no"},
      {"terminal", "no"},
      {"msg-level", "all=no"},
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"idle", "yes"},
      {"keep-open", "yes"},
      {"pause", "yes"},
      {"osc", "no"},
      {"osd-level", "0"},
      {"ytdl", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"audio-display", "no"},
      {"sub-auto", "no"},
      {"hr-seek", "yes"},
      {"video-timing-offset", "0"},
      {"audio-fallback-to-null", "yes"},
  };
  for (const auto& setting : settings) {
    mpv_set_option_string(mpv, setting.name, setting.value);
  }
  if (!audioOutput.empty()) {
    mpv_set_option_string(mpv, "ao", audioOutput.c_str());
  }
  if (mpv_initialize(mpv) < 0) {
    mpv_terminate_destroy(mpv);
    return;
  }
  engine_->mpv = mpv;

  char apiType[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_create(&engine_->render, mpv, params) < 0) {
    engine_->render = nullptr;
  } else {
    mpv_render_context_set_update_callback(engine_->render, &Engine::onRenderUpdate, engine_.get());
  }
  mpv_observe_property(mpv, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
  mpv_set_wakeup_callback(mpv, &Engine::onWakeup, engine_.get());
}

LibmpvBackend::~LibmpvBackend() = default;

bool LibmpvBackend::isUsable() const {
  return engine_->mpv && engine_->render;
}

void LibmpvBackend::setListener(PlaybackListener* listener) {
  engine_->listener = listener;
}

bool LibmpvBackend::open(const std::string& path, bool paused, std::string* error) {
  close();
  Engine& e = *engine_;
  if (!isUsable()) {
    if (error) {
      *error = "the playback engine could not be started";
    }
    return false;
  }
  e.loadFinished = false;
  e.loadFailed = false;
  e.fileEnded = false;
  e.loadError.clear();
  e.eofReached = false;
  e.pictureSeen = false;
  e.seekTarget.reset();
  e.setFlag("pause", paused);
  const char* command[] = {"loadfile", path.c_str(), "replace", nullptr};
  if (mpv_command(e.mpv, command) < 0) {
    if (error) {
      *error = "the file could not be handed to the playback engine";
    }
    return false;
  }
  const bool answered = e.waitUntil([&e] { return e.loadFinished || e.loadFailed; });
  if (!answered || e.loadFailed) {
    if (error) {
      *error = answered ? e.loadError : "the file took too long to load";
    }
    close();
    return false;
  }
  e.loaded = true;
  return true;
}

void LibmpvBackend::close() {
  Engine& e = *engine_;
  if (!e.mpv) {
    return;
  }
  e.loaded = false;
  // An idle core has nothing loaded; otherwise stop and wait for the file to go.
  if (!e.flagProperty("idle-active")) {
    e.fileEnded = false;
    const char* command[] = {"stop", nullptr};
    if (mpv_command(e.mpv, command) >= 0) {
      e.waitUntil([&e] { return e.fileEnded; });
    }
  }
  e.pictureSeen = false;
  e.eofReached = false;
  e.seekTarget.reset();
}

bool LibmpvBackend::isOpen() const {
  return engine_->loaded;
}

MediumInfo LibmpvBackend::info() const {
  MediumInfo info;
  const Engine& e = *engine_;
  if (!e.loaded) {
    return info;
  }
  info.duration = e.doubleProperty("duration");
  info.format = e.stringProperty("file-format");
  info.videoCodec = e.stringProperty("video-codec");
  info.width = static_cast<int>(e.intProperty("video-params/w"));
  info.height = static_cast<int>(e.intProperty("video-params/h"));
  if (info.width == 0) {
    info.width = static_cast<int>(e.intProperty("width"));
    info.height = static_cast<int>(e.intProperty("height"));
  }
  info.frameRate = e.doubleProperty("container-fps");
  info.videoBitRate = e.doubleProperty("video-bitrate");
  info.audioCodec = e.stringProperty("audio-codec");
  info.sampleRate = static_cast<int>(e.intProperty("audio-params/samplerate"));
  info.channels = static_cast<int>(e.intProperty("audio-params/channel-count"));
  info.audioBitRate = e.doubleProperty("audio-bitrate");
  return info;
}

void LibmpvBackend::play() {
  if (engine_->loaded) {
    engine_->setFlag("pause", false);
  }
}

void LibmpvBackend::pause() {
  if (engine_->loaded) {
    engine_->setFlag("pause", true);
  }
}

void LibmpvBackend::seek(double seconds) {
  Engine& e = *engine_;
  if (!e.loaded) {
    return;
  }
  e.eofReached = false;
  e.seekTarget = seconds;
  if (mpv_set_property(e.mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) {
    e.seekTarget.reset();
  }
}

double LibmpvBackend::position() const {
  const Engine& e = *engine_;
  if (!e.loaded) {
    return 0;
  }
  if (e.seekTarget) {
    return *e.seekTarget;
  }
  return std::max(0.0, e.doubleProperty("time-pos"));
}

void LibmpvBackend::setVolume(int hundredthsOfDecibel, bool muted) {
  Engine& e = *engine_;
  if (!e.mpv) {
    return;
  }
  // libmpv's volume is cubic: 60·log10(v/100) dB.
  const double gain = std::min(0, hundredthsOfDecibel) / 100.0;
  e.setDouble("volume", std::clamp(100.0 * std::pow(10.0, gain / 60.0), 0.0, 100.0));
  e.setFlag("mute", muted);
}

void LibmpvBackend::setSpeed(double speed) {
  if (engine_->mpv) {
    engine_->setDouble("speed", std::clamp(speed, 0.01, 100.0));
  }
}

bool LibmpvBackend::renderFrame(QImage& target) {
  Engine& e = *engine_;
  if (!e.render || !e.loaded || !e.pictureSeen || target.isNull() ||
      target.format() != QImage::Format_RGB32) {
    return false;
  }
  int size[2] = {target.width(), target.height()};
  char format[] = "bgr0";
  size_t stride = static_cast<size_t>(target.bytesPerLine());
  mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                               {MPV_RENDER_PARAM_SW_FORMAT, format},
                               {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                               {MPV_RENDER_PARAM_SW_POINTER, target.bits()},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  return mpv_render_context_render(e.render, params) >= 0;
}

double LibmpvBackend::engineVolume() const {
  return engine_->mpv ? engine_->doubleProperty("volume") : 0;
}

bool LibmpvBackend::engineMuted() const {
  return engine_->mpv && engine_->flagProperty("mute");
}

double LibmpvBackend::engineSpeed() const {
  return engine_->mpv ? engine_->doubleProperty("speed") : 0;
}

bool LibmpvBackend::enginePaused() const {
  return engine_->mpv && engine_->flagProperty("pause");
}

}  // namespace kvn::mediaplayer
