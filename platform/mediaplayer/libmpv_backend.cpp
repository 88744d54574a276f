/*
 * Plays media through libmpv and turns its asynchronous reports into plain values and listener
 * calls. libmpv's threads only post to the thread that owns the pump object; there the queued
 * events are drained, the reported properties are stored in Engine, and the getters read from that
 * store. open() and close() instead handle events in a waiting loop of their own until the file
 * has loaded, failed or ended. Pictures are drawn from the render context into one kept image,
 * which renderFrame() hands out.
 */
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
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace kvn::mediaplayer {
namespace {

// How long open() and close() wait for libmpv before giving up.
constexpr std::chrono::seconds kLoadTimeout{20};
// How long open() waits for the length once the file is loaded (a live stream has none).
constexpr std::chrono::seconds kLengthTimeout{2};

// Properties the engine reports as they change; their ids are the reply numbers.
enum Watched : uint64_t {
  // Starting at 1 leaves 0 to the asynchronous sets and commands, whose replies handle() ignores.
  kTimePos = 1,
  kDuration,
  kEofReached,
  kIdleActive,
  kPause,
  kVolume,
  kMute,
  kSpeed,
  kFileFormat,
  kVideoCodec,
  kVideoWidth,
  kVideoHeight,
  kFrameRate,
  kVideoBitRate,
  kAudioCodec,
  kSampleRate,
  kChannels,
  kAudioBitRate,
};

struct WatchedProperty {
  Watched id;
  const char* name;
  mpv_format format;
};

// The format asked for here must match the reader propertyChanged() uses for the id: real() takes
// doubles, flag() flags, whole() 64-bit integers and text() strings. With a mismatch the reader
// gives its fallback and the reported value is silently lost.
constexpr WatchedProperty kWatched[] = {
    {kTimePos, "time-pos", MPV_FORMAT_DOUBLE},
    {kDuration, "duration", MPV_FORMAT_DOUBLE},
    {kEofReached, "eof-reached", MPV_FORMAT_FLAG},
    {kIdleActive, "idle-active", MPV_FORMAT_FLAG},
    {kPause, "pause", MPV_FORMAT_FLAG},
    {kVolume, "volume", MPV_FORMAT_DOUBLE},
    {kMute, "mute", MPV_FORMAT_FLAG},
    {kSpeed, "speed", MPV_FORMAT_DOUBLE},
    {kFileFormat, "file-format", MPV_FORMAT_STRING},
    {kVideoCodec, "video-codec", MPV_FORMAT_STRING},
    {kVideoWidth, "video-params/w", MPV_FORMAT_INT64},
    {kVideoHeight, "video-params/h", MPV_FORMAT_INT64},
    {kFrameRate, "container-fps", MPV_FORMAT_DOUBLE},
    {kVideoBitRate, "video-bitrate", MPV_FORMAT_DOUBLE},
    {kAudioCodec, "audio-codec", MPV_FORMAT_STRING},
    {kSampleRate, "audio-params/samplerate", MPV_FORMAT_INT64},
    {kChannels, "audio-params/channel-count", MPV_FORMAT_INT64},
    {kAudioBitRate, "audio-bitrate", MPV_FORMAT_DOUBLE},
};

// A variable that is set but empty counts as unset. An empty result means that the constructor
// leaves the "ao" option alone.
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

// libmpv answers synchronous calls only between steps of its playback loop, which can take a
// few hundred milliseconds while a file starts; so every call here is asynchronous and every
// value read comes from the engine's change reports, kept in `Engine`.
struct LibmpvBackend::Engine {
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;
  // Receives the posts of libmpv's threads on the creating thread.
  QObject pump;
  // Not owned and possibly null, so each use tests it first.
  PlaybackListener* listener = nullptr;
  // True while a drain is queued, so that a burst of wakeups puts a single call in the queue.
  // Atomic because libmpv's threads set it and the pump's thread clears it.
  std::atomic<bool> eventsPosted{false};
  std::atomic<bool> renderPosted{false};

  // Reported values.
  double timePos = 0;
  double duration = 0;
  bool eofReached = false;
  // True at first because the core starts without a file; close() sends "stop" only while this is
  // false.
  bool idle = true;
  bool paused = true;
  double volume = 100;
  bool mute = false;
  double speed = 1;
  MediumInfo info;

  // State of the medium.
  bool loaded = false;
  // True once a picture has been taken since the last open() began. renderFrame() refuses without
  // it, so a new medium does not show the picture of the one before.
  bool pictureSeen = false;
  bool loading = false;
  // The last picture, at the size last asked for.
  QImage frame;
  // Holds from seek() until the engine restarts playback. Meanwhile position() answers with it,
  // because time reports may still give the old place.
  std::optional<double> seekTarget;

  // Set while open() or close() waits for libmpv.
  bool loadFinished = false;
  int64_t loadingEntry = -1;  // playlist entry of the file being loaded
  bool loadFailed = false;
  bool restarted = false;  // the engine has its first picture and sound ready
  bool fileEnded = false;
  std::string loadError;

  // The render context has to be freed before the core it was made from, and each callback is
  // taken off first so that libmpv's threads stop posting to this object. Calls still queued for
  // the pump are dropped by Qt when the pump is destroyed.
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
    // This runs on a libmpv thread, where the client API must not be called, so it only queues a
    // call. exchange(true) gives the former value: of three wakeups in a row the first gets false
    // and posts, and the other two get true and do nothing.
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
    // Cleared before the loop and not after it: a wakeup during the drain then posts another one,
    // so an event that arrives just after the queue was found empty is not left lying.
    eventsPosted = false;
    while (mpv) {
      // A timeout of 0 polls without blocking. The event's data lasts only until the next
      // mpv_wait_event() call, so handle() has to copy what it keeps.
      mpv_event* event = mpv_wait_event(mpv, 0);
      if (event->event_id == MPV_EVENT_NONE) {
        break;
      }
      handle(*event);
    }
  }

  // Takes a new picture from the engine as soon as it is ready, whether or not anything is on
  // screen: the engine holds playback back until its pictures are taken.
  void checkRender(bool notify = true) {
    // Cleared before the update is fetched, so that a picture arriving during the work below posts
    // a new call.
    renderPosted = false;
    if (!render || !(mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) {
      return;
    }
    // A picture can be due before anyone has asked for a size. It is then drawn at 320 by 240, and
    // renderFrame() later replaces the image with one of the size wanted.
    if (frame.isNull()) {
      frame = QImage(320, 240, QImage::Format_RGB32);
    }
    renderInto(frame);
    if (loaded || loading) {
      pictureSeen = true;
    }
    // waitUntil() passes false because renderFrame() would still refuse while the medium is not
    // marked as loaded; open() reports the picture itself at its end.
    if (notify && listener) {
      listener->frameReady();
    }
  }

  void renderInto(QImage& image) {
    // Format_RGB32 stores blue, green, red and an unused byte in this order on little-endian
    // machines, which is the layout "bgr0" names. The stride is the length of a row in bytes: 320
    // pixels take 320 · 4 = 1280. bits() detaches the image first, so an image handed out earlier
    // that shares these pixels keeps its picture.
    int size[2] = {image.width(), image.height()};
    char format[] = "bgr0";
    size_t stride = static_cast<size_t>(image.bytesPerLine());
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_render(render, params);
  }

  // Volume, mute, speed and pause are left alone, as they belong to the core and outlast a medium.
  void forgetMedium() {
    timePos = 0;
    duration = 0;
    eofReached = false;
    info = {};
  }

  void propertyChanged(uint64_t id, const mpv_event_property& change) {
    // A property without a value at the moment is reported with MPV_FORMAT_NONE. The readers below
    // then give 0, false or an empty string, while volume and speed keep their old value. A NaN or
    // an infinity counts as no value too.
    const bool has = change.format != MPV_FORMAT_NONE && change.data;
    auto real = [&](double fallback) {
      const double v = has && change.format == MPV_FORMAT_DOUBLE
                           ? *static_cast<const double*>(change.data)
                           : fallback;
      return std::isfinite(v) ? v : fallback;
    };
    auto flag = [&] {
      return has && change.format == MPV_FORMAT_FLAG && *static_cast<const int*>(change.data);
    };
    auto whole = [&] {
      return has && change.format == MPV_FORMAT_INT64
                 ? static_cast<int>(*static_cast<const int64_t*>(change.data))
                 : 0;
    };
    auto text = [&] {
      return has && change.format == MPV_FORMAT_STRING
                 ? std::string(*static_cast<const char* const*>(change.data))
                 : std::string();
    };
    switch (id) {
      case kTimePos:
        timePos = std::max(0.0, real(0));
        break;
      case kDuration:
        duration = std::max(0.0, real(0));
        break;
      case kEofReached: {
        const bool reached = flag();
        // keep-open holds a finished file loaded, so its natural end shows in this flag and not in
        // an end-file event. Only the step from false to true is passed on, so a repeated report
        // does not announce the end twice.
        const bool newlyReached = reached && !eofReached;
        eofReached = reached;
        if (newlyReached && loaded && listener) {
          listener->endOfMedium();
        }
        break;
      }
      case kIdleActive:
        idle = flag();
        break;
      case kPause:
        paused = flag();
        break;
      case kVolume:
        volume = real(volume);
        break;
      case kMute:
        mute = flag();
        break;
      case kSpeed:
        speed = real(speed);
        break;
      case kFileFormat:
        info.format = text();
        break;
      case kVideoCodec:
        info.videoCodec = text();
        break;
      case kVideoWidth:
        info.width = whole();
        break;
      case kVideoHeight:
        info.height = whole();
        break;
      case kFrameRate:
        info.frameRate = real(0);
        break;
      case kVideoBitRate:
        info.videoBitRate = real(0);
        break;
      case kAudioCodec:
        info.audioCodec = text();
        break;
      case kSampleRate:
        info.sampleRate = whole();
        break;
      case kChannels:
        info.channels = whole();
        break;
      case kAudioBitRate:
        info.audioBitRate = real(0);
        break;
      default:
        break;
    }
  }

  void handle(const mpv_event& event) {
    switch (event.event_id) {
      case MPV_EVENT_START_FILE:
        // From here on the entry id tells whose end an end-file event means. The old medium's
        // values are dropped now, before those of the new one are reported.
        loadingEntry = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
        restarted = false;
        forgetMedium();
        break;
      case MPV_EVENT_FILE_LOADED:
        // loadingEntry is -1 from the start of open() until the new file starts, so a late event
        // of the file being replaced does not end the wait.
        if (loadingEntry >= 0) {
          loadFinished = true;
        }
        break;
      case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        fileEnded = true;
        // The end of the file being replaced is no failure of the new one; a playlist file
        // redirects to its entries.
        if (!loadFinished && end->playlist_entry_id == loadingEntry &&
            end->reason != MPV_END_FILE_REASON_REDIRECT) {
          loadFailed = true;
          loadError = end->reason == MPV_END_FILE_REASON_ERROR ? mpv_error_string(end->error)
                                                               : "loading was stopped";
        }
        // open() and close() clear this flag before they replace or stop a file, so an end they
        // cause themselves does not reach the listener.
        if (loaded) {
          // The medium went away under us (a read error in the middle): it ends here.
          loaded = false;
          // The listener asks isOpen() during this call and takes false to mean that the medium is
          // gone, so the flag has to be cleared by now.
          if (listener) {
            listener->endOfMedium();
          }
        }
        break;
      }
      case MPV_EVENT_PLAYBACK_RESTART:
        restarted = true;
        // A restart follows the start of a file as well as a seek; only a pending target makes it
        // the end of a seek. Storing the target as the time keeps position() from jumping back
        // until the next time report.
        if (seekTarget) {
          timePos = *seekTarget;
          seekTarget.reset();
          if (listener && loaded) {
            listener->seekFinished();
          }
        }
        break;
      case MPV_EVENT_PROPERTY_CHANGE:
        propertyChanged(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
        break;
      default:
        break;
    }
  }

  // Handles events on this thread until `done` holds or `timeout` runs out.
  bool waitUntil(const std::function<bool()>& done,
                 std::chrono::steady_clock::duration timeout = kLoadTimeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      const auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return false;
      }
      // The queued checkRender() cannot be delivered while this loop holds the thread, so pictures
      // are taken here; otherwise the engine would hold playback back and the wait could run to
      // its limit.
      if (renderPosted) {
        checkRender(false);
      }
      // Waits 2 ms at most, because a render update only sets renderPosted and does not end
      // mpv_wait_event(). With 0.5 ms left it waits just those 0.5 ms.
      mpv_event* event = mpv_wait_event(mpv, std::min(left.count(), 0.002));
      if (event->event_id != MPV_EVENT_NONE) {
        handle(*event);
      }
    }
    return true;
  }

  void setFlag(const char* name, bool on) {
    // MPV_FORMAT_FLAG is read as an int, so the address of a bool would not do. libmpv copies the
    // value during the call, so a local is enough.
    int value = on ? 1 : 0;
    mpv_set_property_async(mpv, 0, name, MPV_FORMAT_FLAG, &value);
  }

  void setDouble(const char* name, double value) {
    mpv_set_property_async(mpv, 0, name, MPV_FORMAT_DOUBLE, &value);
  }

  bool command(std::initializer_list<const char*> words) {
    std::vector<const char*> args(words);
    // libmpv finds the end of the arguments by a null pointer. A true result only means that the
    // command was queued; its outcome shows in later events.
    args.push_back(nullptr);
    return mpv_command_async(mpv, 0, args.data()) >= 0;
  }
};

std::span<const LibmpvSetting> libmpvSettings() {
  // The code above relies on some of these: "idle" keeps the core alive between media, "keep-open"
  // keeps a finished file loaded so that it can be sought again, and "vo" sends the pictures to
  // the render context.
  static constexpr LibmpvSetting kSettings[] = {
      {"config", "no"},
      {"load-scripts", "no"},
      {"terminal", "no"},
      {"msg-level", "all=no"},
      {"vo", "libmpv"},
      {"hwdec", "no"},
      {"idle", "yes"},
      {"keep-open", "always"},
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
  return kSettings;
}

LibmpvBackend::LibmpvBackend() : LibmpvBackend(Options{}) {}

LibmpvBackend::LibmpvBackend(const Options& options) : engine_(std::make_unique<Engine>()) {
  // libmpv refuses to start when numbers are not written with a '.'.
  if (const char* numeric = setlocale(LC_NUMERIC, nullptr);
      numeric && std::strcmp(numeric, "C") != 0) {
    // This has to come before mpv_create(), which gives null under another numeric locale. The
    // setting holds for the whole process.
    setlocale(LC_NUMERIC, "C");
  }
  mpv_handle* mpv = mpv_create();
  if (!mpv) {
    return;
  }
  const std::string audioOutput = audioOutputFor(options);
  // Options go in before mpv_initialize(), since several of them take effect only at the start of
  // the core.
  for (const auto& setting : libmpvSettings()) {
    mpv_set_option_string(mpv, setting.name, setting.value);
  }
  if (!audioOutput.empty()) {
    mpv_set_option_string(mpv, "ao", audioOutput.c_str());
  }
  if (mpv_initialize(mpv) < 0) {
    mpv_terminate_destroy(mpv);
    return;
  }
  // From here on Engine owns the handle and its destructor ends the core; the failed start above
  // had to do that itself.
  engine_->mpv = mpv;

  char apiType[] = MPV_RENDER_API_TYPE_SW;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  if (mpv_render_context_create(&engine_->render, mpv, params) < 0) {
    engine_->render = nullptr;
  } else {
    mpv_render_context_set_update_callback(engine_->render, &Engine::onRenderUpdate, engine_.get());
  }
  for (const auto& watched : kWatched) {
    mpv_observe_property(mpv, watched.id, watched.name, watched.format);
  }
  mpv_set_wakeup_callback(mpv, &Engine::onWakeup, engine_.get());
}

// Defined here, where Engine is a complete type, as unique_ptr needs in order to delete it.
LibmpvBackend::~LibmpvBackend() = default;

bool LibmpvBackend::isUsable() const {
  return engine_->mpv && engine_->render;
}

void LibmpvBackend::setListener(PlaybackListener* listener) {
  engine_->listener = listener;
}

bool LibmpvBackend::open(const std::string& path, bool paused, std::string* error) {
  Engine& e = *engine_;
  if (!isUsable()) {
    if (error) {
      *error = "the playback engine could not be started";
    }
    return false;
  }
  std::error_code ignored;
  // An address with a scheme is not looked up on disk. With the error code given, a lookup that
  // fails counts as a missing file and does not throw.
  if (path.find("://") == std::string::npos && !std::filesystem::exists(path, ignored)) {
    if (error) {
      *error = "the file does not exist";
    }
    return false;
  }
  // The new file replaces the old one in a single step.
  e.loaded = false;
  // The flags the wait below looks at are reset before "loadfile" is queued; a value left from the
  // last medium would end the wait at once.
  e.loadFinished = false;
  e.loadingEntry = -1;
  e.loadFailed = false;
  e.fileEnded = false;
  e.loadError.clear();
  e.pictureSeen = false;
  e.seekTarget.reset();
  e.loading = true;
  // Queued ahead of the file, so that a medium to be opened paused does not play its first
  // moments.
  e.setFlag("pause", paused);
  if (!e.command({"loadfile", path.c_str(), "replace"})) {
    e.loading = false;
    if (error) {
      *error = "the file could not be handed to the playback engine";
    }
    return false;
  }
  const bool answered = e.waitUntil([&e] { return e.loadFinished || e.loadFailed; });
  if (!answered || e.loadFailed) {
    e.loading = false;
    if (error) {
      *error = answered ? e.loadError : "the file took too long to load";
    }
    // Without an answer the engine may still be busy with the file, so it is stopped; after a
    // reported failure there is nothing to stop.
    if (!answered) {
      close();
    }
    e.pictureSeen = false;
    e.forgetMedium();
    return false;
  }
  // The length is reported once playback is ready to start (a live stream has none).
  e.waitUntil([&e] { return e.duration > 0 || e.restarted; }, kLengthTimeout);
  // Running out of time above is no failure, the length just stays 0. Reports already queued, such
  // as picture size and codecs, are taken in before the medium counts as loaded.
  e.drainEvents();
  e.loading = false;
  e.loaded = true;
  // Pictures taken during the wait were not announced, so one call now makes the listener draw.
  if (e.pictureSeen && e.listener) {
    e.listener->frameReady();
  }
  return true;
}

void LibmpvBackend::close() {
  Engine& e = *engine_;
  if (!e.mpv) {
    return;
  }
  e.loaded = false;
  if (!e.idle) {
    e.fileEnded = false;
    if (e.command({"stop"})) {
      // Either the end-file event or the idle report shows that the file is gone, whichever comes
      // first.
      e.waitUntil([&e] { return e.fileEnded || e.idle; });
    }
  }
  e.pictureSeen = false;
  e.seekTarget.reset();
  e.forgetMedium();
}

bool LibmpvBackend::isOpen() const {
  return engine_->loaded;
}

MediumInfo LibmpvBackend::info() const {
  const Engine& e = *engine_;
  if (!e.loaded) {
    return {};
  }
  MediumInfo info = e.info;
  // The length is stored apart from the other facts, so it is filled into the copy here.
  info.duration = e.duration;
  return info;
}

void LibmpvBackend::play() {
  // Without a medium the request is dropped and not kept for later: open() sets the pause flag
  // anew for each file.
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
  // Cleared at once, so that the next report of the end counts as a new one and reaches the
  // listener.
  e.eofReached = false;
  e.seekTarget = seconds;
  e.setDouble("time-pos", seconds);
}

double LibmpvBackend::position() const {
  const Engine& e = *engine_;
  if (!e.loaded) {
    return 0;
  }
  return e.seekTarget ? *e.seekTarget : e.timePos;
}

void LibmpvBackend::setVolume(int hundredthsOfDecibel, bool muted) {
  Engine& e = *engine_;
  if (!e.mpv) {
    return;
  }
  // libmpv's volume is cubic: 60·log10(v/100) dB.
  const double gain = std::min(0, hundredthsOfDecibel) / 100.0;
  // The inverse of that formula: -2000 is -20 dB, 10^(-20/60) is 0.464, and libmpv gets 46.4,
  // while 0 gives 100. No finite number of decibels comes out as 0, so real silence needs the mute
  // flag.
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
  // A medium without video has no picture, whatever the engine still holds of the one before.
  if (!e.render || !e.loaded || !e.pictureSeen || !e.info.hasVideo() || target.isNull()) {
    return false;
  }
  // A new size draws the current picture again, which also works while paused. Later pictures are
  // then drawn at this size by checkRender(), and the call only hands them over.
  if (e.frame.size() != target.size()) {
    e.frame = QImage(target.size(), QImage::Format_RGB32);
    e.renderInto(e.frame);
  }
  target = e.frame;
  return true;
}

double LibmpvBackend::engineVolume() const {
  return engine_->volume;
}

bool LibmpvBackend::engineMuted() const {
  return engine_->mute;
}

double LibmpvBackend::engineSpeed() const {
  return engine_->speed;
}

bool LibmpvBackend::enginePaused() const {
  return engine_->paused;
}

}  // namespace kvn::mediaplayer
